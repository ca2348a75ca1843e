#include <gtest/gtest.h>

#include <stdexcept>

#include "host/clr_host.hpp"
#include "host/delegate_binding.hpp"
#include "host/utf16_text.hpp"

namespace kalvero {
namespace {

TEST(ToUtf8, SurrogatePairsBecomeFourBytesAndLoneOnesFail)
{
    EXPECT_EQ(to_utf8(u"a\u00e9\u20ac\U0001F600"), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    const std::u16string lone[] = {std::u16string(1, u'\xd800'), u"x" + std::u16string(1, u'\xdc00'),
                                   std::u16string{u'\xd800', u'a'}, std::u16string{u'\xdc00', u'\xd800'}};
    for (const std::u16string &text : lone) {
        try {
            to_utf8(text);
            ADD_FAILURE() << "no failure";
        } catch (const std::range_error &failure) {
            EXPECT_STREQ(failure.what(), "bad conversion");
        }
    }
}

TEST(SystemText, InvalidBytesRoundTripButAreNoValidText)
{
    const std::string bytes = "/opt/\xff\xc3(\xe2\x82/\xc3\xa9\xed\xa0\x80";
    const std::u16string text = from_system_text(bytes);
    EXPECT_EQ(text, u"/opt/\xdcff\xdcc3(\xdce2\xdc82/\u00e9\xdced\xdca0\xdc80");
    EXPECT_EQ(to_system_text(text), bytes);
    EXPECT_THROW(to_utf8(text), std::range_error);
    EXPECT_EQ(from_system_text("\xf0\x9f\x98\x80"), u"\U0001F600");
}

TEST(CoreClrInitException, NamesTheCodeTheDomainAndEveryProperty)
{
    const char *names[] = {"TRUSTED_PLATFORM_ASSEMBLIES", "APP_PATHS", "AppDomainCompatSwitch"};
    const char *values[] = {"", "/a;/b", "UseLatestBehaviorWhenTFMNotSpecified"};
    const CoreClrInitException refusal(static_cast<std::int32_t>(0x80070002u), "/usr/bin/python3",
                                       "KalveroCLRHostDomain", 3, names, values);
    EXPECT_STREQ(refusal.what(),
                 "coreclr_initialize failed (0x80070002) [<APP_DOMAIN_NAME>='KalveroCLRHostDomain',"
                 "<HOST_EXE_PATH>='/usr/bin/python3',<TRUSTED_PLATFORM_ASSEMBLIES>='',<APP_PATHS>='/a;/b',"
                 "<AppDomainCompatSwitch>='UseLatestBehaviorWhenTFMNotSpecified']");
    EXPECT_STREQ(CoreClrInitException(26, "", "D", 0, names, values).what(),
                 "coreclr_initialize failed (0x1a) [<APP_DOMAIN_NAME>='D',<HOST_EXE_PATH>='']");
    EXPECT_STREQ(CoreClrInitException(-1, "", "D", 0, names, values).what(),
                 "coreclr_initialize failed (0xffffffff) [<APP_DOMAIN_NAME>='D',<HOST_EXE_PATH>='']");
    const CoreClrInitException copy = refusal;
    EXPECT_STREQ(copy.what(), refusal.what());
}

TEST(FormatBindingError, SignedDecimalCode)
{
    EXPECT_EQ(format_binding_error("TmxInterop.Kalvero", "Kalvero.Tamrix.Interop.ExchangeHost", "GetTypeName",
                                   -2146233069),
              "While initializing the host for the 'Kalvero.Tamrix.Interop.ExchangeHost (Assembly=TmxInterop.Kalvero)' "
              "type, an error occurred - Method 'GetTypeName' not found (error=-2146233069)");
    EXPECT_EQ(format_binding_error("A", "T", "M", 5),
              "While initializing the host for the 'T (Assembly=A)' type, an error occurred - Method 'M' not found "
              "(error=5)");
}

} // namespace
} // namespace kalvero
