#include <gtest/gtest.h>

#include "host/exchange_host.hpp"
#include "host/object_host.hpp"
#include "tests/cpp/test_host_fake_platform.hpp"

namespace kalvero {
namespace {

using testing::FakePlatform;
using testing::FakeWrapper;

const char *const assembly = "TmxInterop.Kalvero";

const std::vector<std::string> exchange_binding_order = {
    "GetTypeName",          "SetExceptionCallback",  "SetCatchAndClearErrorCallback",
    "SetU16StrBuilderCallback", "SetPyUnraisableStrBuilderCallback", "SetPyStrBuilderCallback",
    "SetPyBytesBuilderCallback", "SetPyObjApiCallbacks", "SetPyStaticCallbacks",
    "SetPyGenericCallbacks", "FreePendingArgs",       "FreeInstance",
    "FreeInstance",         "InitServices",          "BoxStcTarget"};

const std::vector<std::string> object_binding_order = {
    "ToStringOfObj", "ToStringOfStc", "GetHashOfObj", "GetHashOfStc", "IsEqualsOfObj", "IsEqualsOfStc",
    "IsTypeOf",      "GetTypeName",   "GetObjType",   "GetStcType",   "Dispose"};

class DelegateTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeWrapper::current = &wrapper;
        platform.exe_path = u"/bin/python3";
        platform.add_library(u"/bin/kalvero.embed.coreclrwrap.so", FakeWrapper::exports());
        std::string error;
        ASSERT_TRUE(started.emplace(platform, tracer).ensure_started({false, u"kalvero", {}, {}}, error)) << error;
        wrapper.delegate_requests.clear();
    }
    void TearDown() override
    {
        started.reset(); // shuts down through the wrapper
        FakeWrapper::current = nullptr;
    }

    FakePlatform platform;
    HostTracer tracer{platform};
    FakeWrapper wrapper;
    std::optional<ClrHost> started;
    const ClrHost &host() const { return *started; }
};

TEST_F(DelegateTablesTest, ExchangeHostBindsEveryFieldToItsMethod)
{
    ExchangeHost table;
    EXPECT_TRUE(bind_exchange_host(table, host(), assembly));
    EXPECT_EQ(wrapper.delegate_requests, exchange_binding_order);
    EXPECT_EQ(wrapper.delegate_type, "Kalvero.Tamrix.Interop.ExchangeHost");
    EXPECT_EQ(table.assembly_name, assembly) << "borrowed, not copied";
    EXPECT_EQ(table.message, "");
    const std::pair<std::string, std::string> fields[] = {
        {FakeWrapper::method_of(table.GetTypeName), "GetTypeName"},
        {FakeWrapper::method_of(table.SetPyStrBuilderCallback), "SetPyStrBuilderCallback"},
        {FakeWrapper::method_of(table.SetPyUnraisableStrBuilderCallback), "SetPyUnraisableStrBuilderCallback"},
        {FakeWrapper::method_of(table.SetPyBytesBuilderCallback), "SetPyBytesBuilderCallback"},
        {FakeWrapper::method_of(table.FreeInstance), "FreeInstance"},
        {FakeWrapper::method_of(table.FreeInstanceOfStc), "FreeInstance"},
        {FakeWrapper::method_of(table.InitServices), "InitServices"},
        {FakeWrapper::method_of(table.BoxStcTarget), "BoxStcTarget"},
    };
    for (const auto &[bound, method] : fields)
        EXPECT_EQ(bound, method);
    EXPECT_NE(reinterpret_cast<void *>(table.FreeInstance), reinterpret_cast<void *>(table.FreeInstanceOfStc))
        << "two bindings of one method";
}

TEST_F(DelegateTablesTest, ExchangeHostStopsAtTheFirstRefusal)
{
    wrapper.refused["InitServices"] = -2146233069;
    ExchangeHost table;
    EXPECT_FALSE(bind_exchange_host(table, host(), assembly));
    EXPECT_EQ(table.message,
              "While initializing the host for the 'Kalvero.Tamrix.Interop.ExchangeHost (Assembly=TmxInterop.Kalvero)' "
              "type, an error occurred - Method 'InitServices' not found (error=-2146233069)");
    EXPECT_EQ(wrapper.delegate_requests.back(), "InitServices") << "BoxStcTarget is never tried";
    EXPECT_EQ(table.InitServices, nullptr);
    EXPECT_EQ(table.BoxStcTarget, nullptr);
    EXPECT_NE(table.FreeInstanceOfStc, nullptr);

    // A later attempt binds all fifteen again from the first.
    wrapper.refused.clear();
    wrapper.delegate_requests.clear();
    EXPECT_TRUE(bind_exchange_host(table, host(), assembly));
    EXPECT_EQ(wrapper.delegate_requests, exchange_binding_order);
}

TEST_F(DelegateTablesTest, BothStringBuildersMissingNamesTheUnraisableOne)
{
    wrapper.refused = {{"SetPyStrBuilderCallback", -1}, {"SetPyUnraisableStrBuilderCallback", -1}};
    ExchangeHost table;
    EXPECT_FALSE(bind_exchange_host(table, host(), assembly));
    EXPECT_NE(table.message.find("Method 'SetPyUnraisableStrBuilderCallback' not found (error=-1)"), std::string::npos)
        << table.message;
}

TEST_F(DelegateTablesTest, ObjectHostBindsInFieldOrderAndRecordsTheFailure)
{
    ObjectHost table;
    EXPECT_TRUE(bind_object_host(table, host(), assembly));
    EXPECT_EQ(wrapper.delegate_requests, object_binding_order);
    EXPECT_EQ(wrapper.delegate_type, "Kalvero.Tamrix.Interop.ObjectHost");
    EXPECT_FALSE(table.failed);
    EXPECT_EQ(FakeWrapper::method_of(table.GetStcType), "GetStcType");
    EXPECT_EQ(FakeWrapper::method_of(table.GetObjType), "GetObjType");

    for (const char *missing : {"Dispose", "IsTypeOf"}) {
        wrapper.refused = {{missing, 3}};
        wrapper.delegate_requests.clear();
        ObjectHost partial;
        EXPECT_FALSE(bind_object_host(partial, host(), assembly));
        EXPECT_TRUE(partial.failed);
        EXPECT_EQ(wrapper.delegate_requests.back(), missing);
        EXPECT_EQ(partial.message, std::string("While initializing the host for the 'Kalvero.Tamrix.Interop.ObjectHost "
                                               "(Assembly=TmxInterop.Kalvero)' type, an error occurred - Method '") +
                                       missing + "' not found (error=3)");
    }
    EXPECT_NE(wrapper.delegate_requests.size(), object_binding_order.size());
}

TEST(DelegateTables, BindingBeforeTheHostStartedFailsWithTheHostsCode)
{
    FakePlatform platform;
    HostTracer tracer(platform);
    const ClrHost host(platform, tracer);
    ExchangeHost table;
    EXPECT_FALSE(bind_exchange_host(table, host, assembly));
    EXPECT_NE(table.message.find("Method 'GetTypeName' not found (error=" + std::to_string(clr_host_not_started) + ")"),
              std::string::npos)
        << table.message;
}

// Each call operation reaches its own slot; the pairs that share a signature are the ones a slip
// would cross without the compiler noticing.
clr_handle last_handle;
std::string last_slot;

TEST(DelegateTables, CallOperationsReachTheirOwnSlot)
{
    exchange_host_table.FreeInstance = [](clr_handle h) { last_handle = h, last_slot = "FreeInstance"; };
    exchange_host_table.FreeInstanceOfStc = [](clr_handle h) { last_handle = h, last_slot = "FreeInstanceOfStc"; };
    object_host_table.GetHashOfObj = [](clr_handle) -> std::int32_t { return 1; };
    object_host_table.GetHashOfStc = [](clr_handle) -> std::int32_t { return 2; };
    object_host_table.GetObjType = [](clr_handle h, clr_handle *type) -> std::int32_t { return *type = h + 1, 1; };
    object_host_table.GetStcType = [](clr_handle h, clr_handle *type) -> std::int32_t { return *type = h + 2, 1; };

    exchange_call::FreeInstance(41);
    EXPECT_EQ(last_slot, "FreeInstance");
    EXPECT_EQ(last_handle, 41u);
    exchange_call::FreeInstanceOfStc(42);
    EXPECT_EQ(last_slot, "FreeInstanceOfStc");
    EXPECT_EQ(last_handle, 42u);
    EXPECT_EQ(object_call::GetHashOfObj(7), 1);
    EXPECT_EQ(object_call::GetHashOfStc(7), 2);
    clr_handle type = 0;
    EXPECT_EQ(object_call::GetObjType(10, &type), 1);
    EXPECT_EQ(type, 11u);
    EXPECT_EQ(object_call::GetStcType(10, &type), 1);
    EXPECT_EQ(type, 12u);

    exchange_host_table = ExchangeHost{};
    object_host_table = ObjectHost{};
}

} // namespace
} // namespace kalvero
