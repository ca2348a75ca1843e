#include <gtest/gtest.h>

#include "host/host_tracing.hpp"
#include "tests/cpp/test_host_fake_platform.hpp"

namespace kalvero {
namespace {

using testing::FakePlatform;

TEST(FormatTrace, SpecifiersTakeTheirKindOfValue)
{
    EXPECT_EQ(format_trace(u"NETCORE_DIR: '%s'", {u"/opt/r\u00e9/"}), "NETCORE_DIR: '/opt/r\xc3\xa9/'");
    EXPECT_EQ(format_trace(u"APP_PATH: '%hs'", {"/a;/b"}), "APP_PATH: '/a;/b'");
    EXPECT_EQ(format_trace(u".NET Core host is down: %d", {std::int32_t{-2147483647 - 1}}),
              ".NET Core host is down: -2147483648");
    EXPECT_EQ(format_trace(u"%s and %hs and %d", {u"wide", "narrow", std::int32_t{7}}), "wide and narrow and 7");
    EXPECT_EQ(format_trace(u"100%% sure", {}), "100% sure");
    EXPECT_EQ(format_trace(u"emoji %s", {u"\U0001F600"}), "emoji \xf0\x9f\x98\x80");
}

TEST(FormatTrace, AMissingOrMismatchedValueShowsTheSpecifier)
{
    EXPECT_EQ(format_trace(u"No: '%s'", {}), "No: '%s'");
    EXPECT_EQ(format_trace(u"%s", {"narrow"}), "%s");
    EXPECT_EQ(format_trace(u"%hs", {u"wide"}), "%hs");
    EXPECT_EQ(format_trace(u"%d %x", {std::int32_t{1}}), "1 %x");
    EXPECT_EQ(format_trace(u"trailing %", {}), "trailing %");
    // A broken text still traces.
    EXPECT_EQ(format_trace(u"%s", {std::u16string_view(u"\xd800", 1)}), "\xef\xbf\xbd");
}

TEST(ParseLeadingInt32, ReadsAsTheCRuntimeDoes)
{
    struct Case {
        std::u16string_view text;
        std::int32_t value;
    };
    const Case cases[] = {
        {u"1", 1},          {u"7x", 7},     {u"  \t42", 42},  {u"+3", 3},
        {u"-2", -2},        {u"0", 0},      {u"abc", 0},      {u"", 0},
        {u"- 1", 0},        {u"x1", 0},     {u"2147483647", 2147483647},
        {u"99999999999", 2147483647},       {u"-99999999999", -2147483647 - 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse_leading_int32(c.text), c.value);
}

TEST(HostTracer, SwitchedOnOnlyByAPositiveValue)
{
    struct Case {
        const char16_t *value; // null: unset
        bool on;
    };
    const Case cases[] = {{u"1", true},    {u"7x", true}, {u"0", false}, {u"-2", false},
                          {u"abc", false}, {u"", false},  {nullptr, false}};
    for (const Case &c : cases) {
        FakePlatform platform;
        if (c.value != nullptr)
            platform.environment[u"COREHOST_TRACE"] = c.value;
        HostTracer tracer(platform);
        tracer.init_host_tracing();
        tracer.host_trace(u"line %d", std::int32_t{1});
        EXPECT_EQ(tracer.tracing_enabled(), c.on);
        if (c.on)
            EXPECT_EQ(platform.trace_lines, (std::vector<std::string>{"CLR host tracing enabled", "line 1"}));
        else
            EXPECT_TRUE(platform.trace_lines.empty());
    }
}

TEST(HostTracer, StaysOnAndStopsReadingTheVariable)
{
    FakePlatform platform;
    platform.environment[u"COREHOST_TRACE"] = u"1";
    HostTracer tracer(platform);
    tracer.init_host_tracing();
    platform.environment[u"COREHOST_TRACE"] = u"0";
    const int reads = platform.environment_reads;
    tracer.init_host_tracing();
    EXPECT_TRUE(tracer.tracing_enabled());
    EXPECT_EQ(platform.environment_reads, reads);
    EXPECT_EQ(platform.trace_lines.size(), 1u);
}

TEST(SystemPlatform, TraceLineEndsWithCrLf)
{
    ::testing::internal::CaptureStdout();
    system_platform().write_trace_line("wrap dll loaded");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "wrap dll loaded\r\n");
}

} // namespace
} // namespace kalvero
