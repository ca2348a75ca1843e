#include <gtest/gtest.h>

#include <memory>

#include "host/clr_host.hpp"
#include "host/discovery.hpp"
#include "tests/cpp/test_host_fake_platform.hpp"

namespace kalvero {
namespace {

using testing::FakeLibrary;
using testing::FakePlatform;
using testing::FakeWrapper;

constexpr std::u16string_view exe_dir = u"/opt/py/bin/";
const std::u16string wrapper_at_exe = u"/opt/py/bin/kalvero.embed.coreclrwrap.so";

class ClrHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeWrapper::current = &wrapper;
        platform.exe_path = u"/opt/py/bin/python3";
        platform.environment[u"COREHOST_TRACE"] = u"1";
    }
    void TearDown() override
    {
        host_.reset();
        FakeWrapper::current = nullptr;
    }

    FakeLibrary &add_wrapper(const std::u16string &path) { return platform.add_library(path, FakeWrapper::exports()); }

    ClrHost &host()
    {
        if (!host_)
            host_ = std::make_unique<ClrHost>(platform, tracer);
        return *host_;
    }

    // Starts the host as module start-up does; the failure's text, or empty.
    std::string start(ClrHostStartArguments arguments = {false, u"kalvero", {}, {}})
    {
        std::string error;
        const bool started = host().ensure_started(arguments, error);
        EXPECT_EQ(started, error.empty());
        return error;
    }

    // Destroys the host as the process's teardown does.
    void tear_down() { host_.reset(); }

    FakePlatform platform;
    HostTracer tracer{platform};
    FakeWrapper wrapper;
    std::unique_ptr<ClrHost> host_;
};

TEST_F(ClrHostTest, WithoutVariablesEverythingIsTheExecutablesFolder)
{
    FakeLibrary &library = add_wrapper(wrapper_at_exe);
    EXPECT_EQ(start(), "");
    EXPECT_TRUE(host().is_started());
    EXPECT_EQ(host().exe_path(), u"/opt/py/bin/python3");
    EXPECT_EQ(host().netcore_dir(), exe_dir);
    EXPECT_EQ(host().assembly_dirs(), exe_dir);
    EXPECT_EQ(platform.load_requests, (std::vector<std::u16string>{wrapper_at_exe}));
    EXPECT_EQ(wrapper.runtime_path, u"/opt/py/bin/libcoreclr.so");
    EXPECT_EQ(wrapper.exe_path, "/opt/py/bin/python3");
    EXPECT_EQ(wrapper.domain_name, "KalveroCLRHostDomain");
    EXPECT_EQ(wrapper.properties, (std::vector<std::pair<std::string, std::string>>{
                                      {"TRUSTED_PLATFORM_ASSEMBLIES", ""},
                                      {"APP_PATHS", "/opt/py/bin/"},
                                      {"APP_NI_PATHS", "/opt/py/bin/"},
                                      {"NATIVE_DLL_SEARCH_DIRECTORIES", "/opt/py/bin/"},
                                      {"AppDomainCompatSwitch", "UseLatestBehaviorWhenTFMNotSpecified"},
                                  }));
    EXPECT_TRUE(host().domain_ready());
    EXPECT_EQ(platform.trace_lines, (std::vector<std::string>{
                                        "CLR host tracing enabled",
                                        "Initializing .NET Core host...",
                                        "NETCORE_DIR: '/opt/py/bin/'",
                                        "PRODUCT_ASSEMBLY_DIR: '/opt/py/bin/'",
                                        "Loading: '/opt/py/bin/kalvero.embed.coreclrwrap.so'",
                                        "Try get module...",
                                        "No existed module...",
                                        "wrap dll loaded",
                                        "Loading2: '/opt/py/bin/libcoreclr.so'",
                                        ".NET Core host ready.",
                                        "Creating default AppDomain...",
                                        "APP_PATH: '/opt/py/bin/'",
                                        "APP_NI_PATHS: '/opt/py/bin/'",
                                        "NATIVE_DLL_SEARCH_DIRECTORIES: '/opt/py/bin/'",
                                        "HOST_EXE_PATH: '/opt/py/bin/python3'",
                                        "Default AppDomain ready.",
                                    }));
    wrapper.shutdown_result = -5;
    platform.trace_lines.clear();
    tear_down();
    EXPECT_EQ(wrapper.shutdown_calls, 1);
    EXPECT_EQ(platform.trace_lines,
              (std::vector<std::string>{"Shutdowning .NET Core host...", ".NET Core host is down: -5"}));
    EXPECT_EQ(library.references, 1) << "the wrapper is never released";
}

TEST_F(ClrHostTest, FoldersFromVariablesAndArguments)
{
    struct Case {
        const char *what;
        const char16_t *netcore_variable, *assembly_variable; // null: unset
        std::optional<std::u16string_view> netcore_argument, assembly_argument;
        std::u16string_view netcore_dir, assembly_dirs;
    };
    const Case cases[] = {
        {"searched roots", u"/rt", u"/asm", {}, {}, u"/rt/netcore6.0", u"/asm/B;/asm/A;/asm/lumbra;/rt/netcore6.0"},
        {"runtime folder already listed", u"/rt", u"/rt", {}, {}, u"/rt/netcore6.0", u"/rt/netcore7.0;/rt/netcore6.0"},
        {"no runtime folder holds the wrapper", u"/asm", nullptr, {}, {}, exe_dir, exe_dir},
        {"an empty assembly root gives only the runtime folder", u"/rt", u"/empty", {}, {}, u"/rt/netcore6.0",
         u"/rt/netcore6.0"},
        {"arguments win over variables, unchanged", u"/rt", u"/asm", u"/given", u"/given/", u"/given",
         u"/given/;/given"},
        {"an assembly argument equal to the runtime folder is not repeated", nullptr, nullptr, {}, exe_dir, exe_dir,
         exe_dir},
    };
    for (const Case &c : cases) {
        // A runtime root whose newer folder lacks the wrapper; an assembly root with A, lumbra, B.
        FakePlatform tree;
        tree.exe_path = platform.exe_path;
        for (const char16_t *folder : {u"/rt", u"/rt/netcore6.0", u"/rt/netcore7.0", u"/empty", u"/asm", u"/asm/A",
                                       u"/asm/lumbra", u"/asm/B"})
            tree.add_folder(folder);
        tree.add_file(u"/rt/netcore6.0/kalvero.embed.coreclrwrap.so");
        for (const char16_t *path : {u"/rt/netcore6.0/kalvero.embed.coreclrwrap.so",
                                     u"/given/kalvero.embed.coreclrwrap.so", u"/opt/py/bin/kalvero.embed.coreclrwrap.so"})
            tree.add_library(path, FakeWrapper::exports());
        if (c.netcore_variable != nullptr)
            tree.environment[u"NETCORE_WRAPPER_NETCORE_DIR_kalvero"] = c.netcore_variable;
        if (c.assembly_variable != nullptr)
            tree.environment[u"NETCORE_WRAPPER_ASSEMBLY_DIR_kalvero"] = c.assembly_variable;
        HostTracer quiet(tree);
        ClrHost fresh(tree, quiet);
        std::string error;
        EXPECT_TRUE(fresh.ensure_started({false, u"kalvero", c.netcore_argument, c.assembly_argument}, error))
            << c.what << ": " << error;
        EXPECT_EQ(fresh.netcore_dir(), c.netcore_dir) << c.what;
        EXPECT_EQ(fresh.assembly_dirs(), c.assembly_dirs) << c.what;
        EXPECT_EQ(tree.load_requests, (std::vector<std::u16string>{
                                          combine_path(c.netcore_dir, {u"kalvero.embed.coreclrwrap.so"})}))
            << c.what;
    }
}

TEST_F(ClrHostTest, DebugModeLoadsTheDebugWrapper)
{
    add_wrapper(wrapper_at_exe);
    add_wrapper(u"/opt/py/bin/kalvero.embed.coreclrwrap.debug.so");
    EXPECT_EQ(start({true, u"kalvero", {}, {}}), "");
    EXPECT_TRUE(host().debug_mode());
    EXPECT_EQ(platform.load_requests, (std::vector<std::u16string>{u"/opt/py/bin/kalvero.embed.coreclrwrap.debug.so"}));
}

TEST_F(ClrHostTest, AnEmptyExecutablePathLoadsTheBareFileName)
{
    platform.exe_path.clear();
    add_wrapper(u"kalvero.embed.coreclrwrap.so");
    EXPECT_EQ(start(), "");
    EXPECT_EQ(platform.load_requests, (std::vector<std::u16string>{u"kalvero.embed.coreclrwrap.so"}));
    EXPECT_EQ(wrapper.runtime_path, u"libcoreclr.so");
    EXPECT_EQ(host().assembly_dirs(), u"");
}

TEST_F(ClrHostTest, AWrapperLoadedElsewhereIsReusedAndNeverShutDown)
{
    for (const std::int32_t domain : {1, 0}) {
        FakeLibrary &library = add_wrapper(u"/elsewhere/kalvero.embed.coreclrwrap.so");
        library.loaded = true;
        wrapper = FakeWrapper{};
        wrapper.domain_initialized = domain;
        platform.trace_lines.clear();
        platform.load_requests.clear();

        {
            ClrHost reused(platform, tracer);
            std::string error;
            ASSERT_TRUE(reused.ensure_started({false, u"kalvero", {}, {}}, error)) << error;
            EXPECT_FALSE(reused.library().is_loaded_by_us());
            EXPECT_EQ(reused.domain_ready(), domain != 0);
            EXPECT_TRUE(platform.load_requests.empty());
            EXPECT_EQ(wrapper.load_calls, 0);
            EXPECT_EQ(wrapper.initialize_calls, 0);
            EXPECT_TRUE(platform.traced("Using existed module..."));
            EXPECT_FALSE(platform.traced("Creating default AppDomain..."));
            void *delegate = nullptr;
            EXPECT_EQ(reused.create_delegate("A", "T", "M", &delegate), 0) << "forwarded whatever the domain";
        }
        EXPECT_EQ(wrapper.shutdown_calls, 0);
        EXPECT_FALSE(platform.traced("Shutdowning .NET Core host..."));
        library.loaded = false;
    }
}

TEST_F(ClrHostTest, AStartedHostIgnoresLaterRequests)
{
    add_wrapper(wrapper_at_exe);
    ASSERT_EQ(start(), "");
    const int reads = platform.environment_reads;
    const std::size_t traces = platform.trace_lines.size();
    EXPECT_EQ(start({true, u"other", u"/x", u"/y"}), "");
    EXPECT_EQ(platform.environment_reads, reads);
    EXPECT_EQ(platform.trace_lines.size(), traces);
    EXPECT_EQ(wrapper.load_calls, 1);
    EXPECT_EQ(wrapper.initialize_calls, 1);
    EXPECT_FALSE(host().debug_mode());
    EXPECT_EQ(host().netcore_dir(), exe_dir);
}

TEST_F(ClrHostTest, AFailedStartReportsItsTextAndLeavesTheHostNotStarted)
{
    struct Case {
        const char *what;
        void (*prepare)(FakeLibrary &library, FakeWrapper &wrapper, FakePlatform &platform);
        std::string error;
    };
    const Case cases[] = {
        {"no wrapper", [](FakeLibrary &library, FakeWrapper &, FakePlatform &) { library.path = u"/nowhere"; },
         "DynamicLibrary::load"},
        {"no shutdown export",
         [](FakeLibrary &library, FakeWrapper &, FakePlatform &) { library.symbols.erase("coreclr_wrap_shutdown"); },
         "No such symbol: coreclr_wrap_shutdown"},
        {"no load export",
         [](FakeLibrary &library, FakeWrapper &, FakePlatform &) { library.symbols.erase("coreclr_wrap_load"); },
         "No such symbol: coreclr_wrap_load"},
        {"runtime not loaded", [](FakeLibrary &, FakeWrapper &w, FakePlatform &) { w.load_result = 0; },
         "init coreclr wap"},
        {"domain refused", [](FakeLibrary &, FakeWrapper &w, FakePlatform &) { w.initialize_result = -2147024894; },
         "coreclr_initialize failed (0x80070002) [<APP_DOMAIN_NAME>='KalveroCLRHostDomain',<HOST_EXE_PATH>='/opt/py/"
         "bin/python3',<TRUSTED_PLATFORM_ASSEMBLIES>='',<APP_PATHS>='/opt/py/bin/',<APP_NI_PATHS>='/opt/py/bin/',"
         "<NATIVE_DLL_SEARCH_DIRECTORIES>='/opt/py/bin/',<AppDomainCompatSwitch>='"
         "UseLatestBehaviorWhenTFMNotSpecified']"},
        {"executable path is no valid text",
         [](FakeLibrary &, FakeWrapper &, FakePlatform &p) { p.exe_path = u"/opt/py/bin/py\xdcff"; },
         "bad conversion"},
    };
    for (const Case &c : cases) {
        FakePlatform fresh_platform;
        fresh_platform.exe_path = platform.exe_path;
        FakeLibrary &library = fresh_platform.add_library(wrapper_at_exe, FakeWrapper::exports());
        wrapper = FakeWrapper{};
        c.prepare(library, wrapper, fresh_platform);
        HostTracer quiet(fresh_platform);
        {
            ClrHost failed(fresh_platform, quiet);
            std::string error;
            EXPECT_FALSE(failed.ensure_started({false, u"kalvero", {}, {}}, error)) << c.what;
            EXPECT_EQ(error, c.error) << c.what;
            EXPECT_FALSE(failed.is_started()) << c.what;
            EXPECT_FALSE(failed.domain_ready()) << c.what;
            void *delegate = nullptr;
            EXPECT_EQ(failed.create_delegate("A", "T", "M", &delegate), clr_host_not_started) << c.what;
            EXPECT_TRUE(wrapper.delegate_requests.empty()) << c.what;
        }
        EXPECT_EQ(wrapper.shutdown_calls, 0) << c.what;
        EXPECT_EQ(library.references, library.loaded ? 1 : 0) << c.what << ": a loaded wrapper is kept";
    }
}

TEST_F(ClrHostTest, AWrapperLoadedInAFailedAttemptIsStillOursOnTheRetry)
{
    FakeLibrary &library = add_wrapper(wrapper_at_exe);
    wrapper.load_result = 0;
    EXPECT_EQ(start(), "init coreclr wap");
    ASSERT_TRUE(library.loaded) << "the failed attempt keeps the wrapper loaded";

    wrapper.load_result = 1;
    platform.trace_lines.clear();
    EXPECT_EQ(start(), "");
    EXPECT_TRUE(platform.traced("Using existed module..."));
    EXPECT_TRUE(host().library().is_loaded_by_us());
    EXPECT_EQ(wrapper.load_calls, 2);
    EXPECT_EQ(wrapper.initialize_calls, 1);
    EXPECT_TRUE(host().domain_ready());
    tear_down();
    EXPECT_EQ(wrapper.shutdown_calls, 1);
}

TEST_F(ClrHostTest, ARetryAfterARefusedDomainCreatesItAgain)
{
    add_wrapper(wrapper_at_exe);
    wrapper.initialize_result = 1;
    EXPECT_NE(start(), "");
    wrapper.initialize_result = 0;
    EXPECT_EQ(start(), "");
    EXPECT_EQ(wrapper.initialize_calls, 2);
    tear_down();
    EXPECT_EQ(wrapper.shutdown_calls, 1);
}

TEST_F(ClrHostTest, CreateDelegateForwardsOnlyOnceStarted)
{
    add_wrapper(wrapper_at_exe);
    void *delegate = nullptr;
    EXPECT_EQ(host().create_delegate("TmxInterop.Kalvero", "T", "M", &delegate), clr_host_not_started);
    EXPECT_LT(clr_host_not_started, 0);
    EXPECT_EQ(delegate, nullptr);
    ASSERT_EQ(start(), "");
    wrapper.create_delegate_result = 0;
    EXPECT_EQ(host().create_delegate("TmxInterop.Kalvero", "Kalvero.Tamrix.Interop.ObjectHost", "Dispose", &delegate), 0);
    EXPECT_EQ(FakeWrapper::method_of(delegate), "Dispose");
    EXPECT_EQ(wrapper.delegate_assembly, "TmxInterop.Kalvero");
    EXPECT_EQ(wrapper.delegate_type, "Kalvero.Tamrix.Interop.ObjectHost");
    wrapper.refused["Gone"] = -7;
    EXPECT_EQ(host().create_delegate("A", "T", "Gone", &delegate), -7);
}

TEST_F(ClrHostTest, NoShutdownWhenNeverStarted)
{
    add_wrapper(wrapper_at_exe);
    host();
    tear_down();
    EXPECT_EQ(wrapper.shutdown_calls, 0);
    EXPECT_TRUE(platform.trace_lines.empty());
}

} // namespace
} // namespace kalvero
