// The stand-ins of the .NET side (wrapper, runtime, interop assembly), driven the way the module
// drives them, from the staged tree. Each scenario runs in a child process, so that every one
// starts with nothing loaded and ends with the runtime's exit line; the parent reads the log.
//
// The stage is KALVERO_STAGE_DIR when set, else build/stage relative to this test binary
// (build/tests/cpp/). Without a staged wrapper the tests are skipped.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/interop_contract.h"
#include "standin/runtime/standin_runtime.h"

namespace {

constexpr const char *kExchangeHost = "Kalvero.Tamrix.Interop.ExchangeHost";
constexpr const char *kObjectHost = "Kalvero.Tamrix.Interop.ObjectHost";
constexpr const char *kAssembly = "TmxInterop.Kalvero";

std::string stage_dir()
{
    if (const char *set = std::getenv("KALVERO_STAGE_DIR"); set != nullptr && *set != '\0')
        return set;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    std::string path(exe, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/')) + "/../../stage";
}

bool file_exists(const std::string &path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// ---- The log ---------------------------------------------------------------------------------

std::string unescape(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct LogLine {
    std::string source;
    std::string event;
    std::vector<std::pair<std::string, std::string>> fields;

    std::string operator[](const std::string &key) const
    {
        for (const auto &[k, v] : fields)
            if (k == key)
                return v;
        return "<absent>";
    }
};

std::vector<LogLine> read_log(const std::string &path)
{
    std::vector<LogLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        LogLine line;
        std::size_t start = 0;
        int index = 0;
        while (start <= text.size()) {
            const std::size_t space = std::min(text.find(' ', start), text.size());
            const std::string word = text.substr(start, space - start);
            if (index == 0) {
                line.source = word;
            } else if (index == 1) {
                line.event = word;
            } else {
                const std::size_t eq = word.find('=');
                line.fields.emplace_back(unescape(word.substr(0, eq)),
                                         eq == std::string::npos ? "" : unescape(word.substr(eq + 1)));
            }
            ++index;
            start = space + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<LogLine> events(const std::vector<LogLine> &log, const std::string &source, const std::string &event)
{
    std::vector<LogLine> found;
    for (const LogLine &line : log)
        if (line.source == source && line.event == event)
            found.push_back(line);
    return found;
}

// ---- The module's side, in miniature ------------------------------------------------------------

struct FakeText {
    std::u16string units;
};

py_object new_text(const clr_char16 *units, int32_t count)
{
    return reinterpret_cast<py_object>(new FakeText{std::u16string(units, units + count)});
}

std::string narrow(const std::u16string &units)
{
    return std::string(units.begin(), units.end());
}

// Consumes a text made by build_py_str.
std::string take_text(py_object text)
{
    if (text == nullptr)
        return "<null>";
    std::unique_ptr<FakeText> owned(reinterpret_cast<FakeText *>(text));
    return narrow(owned->units);
}

std::vector<std::pair<std::string, std::string>> raised;  // what raise_proxy_error was given

void KALVERO_CLR_CALL raise_proxy_error(py_object first, py_object second)
{
    raised.emplace_back(take_text(first), take_text(second));
}

int32_t KALVERO_CLR_CALL catch_and_clear_error(py_object *, StringView *)
{
    return -1;
}

NativeU16String *KALVERO_CLR_CALL build_u16_string(const clr_char16 *units, int32_t count)
{
    return reinterpret_cast<NativeU16String *>(new std::u16string(units, units + count));
}

std::string take_u16(NativeU16String *text)
{
    if (text == nullptr)
        return "<null>";
    std::unique_ptr<std::u16string> owned(reinterpret_cast<std::u16string *>(text));
    return narrow(*owned);
}

py_object KALVERO_CLR_CALL build_py_str(const clr_char16 *units, int32_t count)
{
    return count < 0 ? nullptr : new_text(units, count);
}

py_object KALVERO_CLR_CALL build_py_bytearray(const uint8_t *, int32_t)
{
    return nullptr;
}

py_object KALVERO_CLR_CALL get_none()
{
    return nullptr;
}

void KALVERO_CLR_CALL object_noop(py_object) {}

const PyObjApiCallbacks obj_api = {get_none, object_noop, object_noop};
const char static_table[16] = {};
const char generic_table[16] = {};

template <typename Fn>
Fn symbol(void *library, const char *name)
{
    return reinterpret_cast<Fn>(::dlsym(library, name));
}

// The wrapper as the host uses it.
struct Wrapper {
    void *library = nullptr;
    coreclr_wrap_load_fn load = nullptr;
    coreclr_wrap_initialize_fn initialize = nullptr;
    coreclr_wrap_create_delegate_fn create_delegate = nullptr;
    coreclr_wrap_shutdown_fn shutdown = nullptr;
    coreclr_wrap_is_domain_initialized_fn is_domain_initialized = nullptr;

    explicit Wrapper(const std::string &path)
    {
        library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        load = symbol<coreclr_wrap_load_fn>(library, "coreclr_wrap_load");
        initialize = symbol<coreclr_wrap_initialize_fn>(library, "coreclr_wrap_initialize");
        create_delegate = symbol<coreclr_wrap_create_delegate_fn>(library, "coreclr_wrap_create_delegate");
        shutdown = symbol<coreclr_wrap_shutdown_fn>(library, "coreclr_wrap_shutdown");
        is_domain_initialized =
            symbol<coreclr_wrap_is_domain_initialized_fn>(library, "coreclr_wrap_is_domain_initialized");
    }

    int32_t load_runtime(const std::string &path) const
    {
        const std::u16string units(path.begin(), path.end());
        return load(units.c_str());
    }

    int32_t initialize_domain(const std::string &stage, const char *exe = "/usr/bin/python3") const
    {
        const std::string folders = stage + "/assemblies/interop;" + stage + "/netcore/netcore8.0";
        const char *names[] = {"TRUSTED_PLATFORM_ASSEMBLIES", "APP_PATHS", "APP_NI_PATHS",
                               "NATIVE_DLL_SEARCH_DIRECTORIES", "AppDomainCompatSwitch"};
        const char *values[] = {"", folders.c_str(), folders.c_str(), folders.c_str(),
                                "UseLatestBehaviorWhenTFMNotSpecified"};
        return initialize(exe, "KalveroCLRHostDomain", 5, names, values);
    }

    template <typename Fn>
    Fn bind(const char *type, const char *method) const
    {
        void *entry = nullptr;
        const int32_t rc = create_delegate(kAssembly, type, method, &entry);
        EXPECT_EQ(rc, 0) << type << "::" << method;
        return reinterpret_cast<Fn>(entry);
    }
};

// A started host with both tables bound and the callbacks registered, as after the import.
struct Started {
    Wrapper wrapper;
    ExchangeHost_GetTypeName get_type_name;
    ExchangeHost_FreeInstance free_instance;
    ObjectHost_ToString to_string;
    ObjectHost_GetHash get_hash;
    ObjectHost_IsEquals is_equals;
    ObjectHost_IsTypeOf is_type_of;
    ObjectHost_GetType get_type;
    ObjectHost_Dispose dispose;
    void *assembly;
    bool ok = true;  // everything bound: the tests may call

    explicit Started(const std::string &stage, const char *exe = "/usr/bin/python3")
        : wrapper(stage + "/netcore/netcore8.0/kalvero.embed.coreclrwrap.so")
    {
        EXPECT_NE(wrapper.load_runtime(stage + "/netcore/netcore8.0/libcoreclr.so"), 0);
        EXPECT_EQ(wrapper.initialize_domain(stage, exe), 0);
        get_type_name = wrapper.bind<ExchangeHost_GetTypeName>(kExchangeHost, "GetTypeName");
        register_with<ExchangeHost_SetExceptionCallback>("SetExceptionCallback", raise_proxy_error);
        register_with<ExchangeHost_SetCatchAndClearErrorCallback>("SetCatchAndClearErrorCallback",
                                                                  catch_and_clear_error);
        register_with<ExchangeHost_SetU16StrBuilderCallback>("SetU16StrBuilderCallback", build_u16_string);
        register_with<ExchangeHost_SetPyStrBuilderCallback>("SetPyStrBuilderCallback", build_py_str);
        register_with<ExchangeHost_SetPyUnraisableStrBuilderCallback>("SetPyUnraisableStrBuilderCallback",
                                                                      build_py_str);
        register_with<ExchangeHost_SetPyObjApiCallbacks>("SetPyObjApiCallbacks", &obj_api);
        register_with<ExchangeHost_SetPyStaticCallbacks>("SetPyStaticCallbacks",
                                                         reinterpret_cast<const PyStaticCallbacks *>(static_table));
        register_with<ExchangeHost_SetPyGenericCallbacks>("SetPyGenericCallbacks",
                                                          reinterpret_cast<const PyGenericCallbacks *>(generic_table));
        register_with<ExchangeHost_SetPyBytesBuilderCallback>("SetPyBytesBuilderCallback", build_py_bytearray);
        free_instance = wrapper.bind<ExchangeHost_FreeInstance>(kExchangeHost, "FreeInstance");
        if (auto init_services = wrapper.bind<ExchangeHost_InitServices>(kExchangeHost, "InitServices"))
            init_services();
        to_string = wrapper.bind<ObjectHost_ToString>(kObjectHost, "ToStringOfObj");
        get_hash = wrapper.bind<ObjectHost_GetHash>(kObjectHost, "GetHashOfObj");
        is_equals = wrapper.bind<ObjectHost_IsEquals>(kObjectHost, "IsEqualsOfObj");
        is_type_of = wrapper.bind<ObjectHost_IsTypeOf>(kObjectHost, "IsTypeOf");
        get_type = wrapper.bind<ObjectHost_GetType>(kObjectHost, "GetObjType");
        dispose = wrapper.bind<ObjectHost_Dispose>(kObjectHost, "Dispose");
        assembly = ::dlopen((stage + "/assemblies/interop/TmxInterop.Kalvero.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ok = ok && get_type_name && free_instance && to_string && get_hash && is_equals && is_type_of && get_type &&
             dispose && assembly != nullptr;
    }

    template <typename Fn, typename Arg>
    void register_with(const char *setter, Arg arg)
    {
        const auto set = wrapper.bind<Fn>(kExchangeHost, setter);
        ok = ok && set != nullptr;
        if (set != nullptr)
            set(arg);
    }

    template <typename Fn>
    Fn control(const char *name) const
    {
        return symbol<Fn>(assembly, name);
    }

    clr_handle new_object(const char *type_name, clr_type_id type_id) const
    {
        return control<clr_handle (*)(const char *, uint32_t)>("standin_control_new_object")(type_name, type_id);
    }
    uint32_t live() const { return control<uint32_t (*)()>("standin_control_live_objects")(); }
    int32_t state(clr_handle h) const { return control<int32_t (*)(clr_handle)>("standin_control_object_state")(h); }
};

// ---- Fixture ------------------------------------------------------------------------------------

class StandinDotnet : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage_ = stage_dir();
        if (!file_exists(stage_ + "/netcore/netcore8.0/kalvero.embed.coreclrwrap.so"))
            GTEST_SKIP() << "no staged stand-ins under " << stage_;
        char name[] = "/tmp/kalvero_standin_log_XXXXXX";
        const int fd = ::mkstemp(name);
        ASSERT_GE(fd, 0);
        ::close(fd);
        log_path_ = name;
    }

    void TearDown() override
    {
        if (!log_path_.empty())
            ::unlink(log_path_.c_str());
    }

    // Runs body in a child process with the log on; the child's failures fail the test.
    std::vector<LogLine> run_child(const std::function<void()> &body,
                                   const std::map<std::string, std::string> &settings = {})
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("KALVERO_STANDIN_LOG", log_path_.c_str(), 1);
            for (const auto &[name, value] : settings)
                ::setenv(name.c_str(), value.c_str(), 1);
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        return read_log(log_path_);
    }

    std::string stage_;
    std::string log_path_;
};

// ---- Tests --------------------------------------------------------------------------------------

TEST_F(StandinDotnet, StartUpAsTheModuleDoesIt)
{
    const std::string stage = stage_;
    const auto log = run_child([&] {
        EXPECT_EQ(Wrapper(stage + "/netcore/netcore8.0/kalvero.embed.coreclrwrap.so").is_domain_initialized(), 0);
        Started s(stage, "/opt/py thon/python%");
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.wrapper.is_domain_initialized(), 1);
        EXPECT_EQ(s.wrapper.initialize_domain(stage), STANDIN_E_INVALID_OPERATION);
        // Every method of both tables, in the module's binding order.
        for (const char *method :
             {"GetTypeName", "SetExceptionCallback", "SetCatchAndClearErrorCallback", "SetU16StrBuilderCallback",
              "SetPyUnraisableStrBuilderCallback", "SetPyStrBuilderCallback", "SetPyBytesBuilderCallback",
              "SetPyObjApiCallbacks", "SetPyStaticCallbacks", "SetPyGenericCallbacks", "FreePendingArgs",
              "FreeInstance", "FreeInstance", "InitServices", "BoxStcTarget"})
            EXPECT_NE(s.wrapper.bind<void *>(kExchangeHost, method), nullptr) << method;
        for (const char *method : {"ToStringOfObj", "ToStringOfStc", "GetHashOfObj", "GetHashOfStc", "IsEqualsOfObj",
                                   "IsEqualsOfStc", "IsTypeOf", "GetTypeName", "GetObjType", "GetStcType", "Dispose"})
            EXPECT_NE(s.wrapper.bind<void *>(kObjectHost, method), nullptr) << method;
        // The runtime can be found by its SONAME, as a sibling module does to release handles.
        void *runtime = ::dlopen("libcoreclr.so", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(runtime, nullptr);
        EXPECT_NE(::dlsym(runtime, "standin_free_handle"), nullptr);
        EXPECT_EQ(s.wrapper.shutdown(), 0);
        EXPECT_EQ(s.wrapper.is_domain_initialized(), 0);
        EXPECT_EQ(s.wrapper.shutdown(), STANDIN_E_INVALID_OPERATION);
    });

    ASSERT_EQ(events(log, "wrapper", "is_domain_initialized").size(), 1u);
    ASSERT_EQ(events(log, "wrapper", "load").size(), 1u);
    EXPECT_EQ(events(log, "wrapper", "load")[0]["rc"], "1");
    EXPECT_EQ(events(log, "wrapper", "load")[0]["path"], stage + "/netcore/netcore8.0/libcoreclr.so");

    const auto init = events(log, "runtime", "initialize");
    ASSERT_EQ(init.size(), 2u);
    EXPECT_EQ(init[0]["exe"], "/opt/py thon/python%");
    EXPECT_EQ(init[0]["domain"], "KalveroCLRHostDomain");
    EXPECT_EQ(init[0]["rc"], "0");
    ASSERT_EQ(init[0].fields.size(), 9u);
    EXPECT_EQ(init[0].fields[4], (std::pair<std::string, std::string>{"TRUSTED_PLATFORM_ASSEMBLIES", ""}));
    EXPECT_EQ(init[0].fields[5].first, "APP_PATHS");
    EXPECT_EQ(init[0].fields[8].second, "UseLatestBehaviorWhenTFMNotSpecified");
    EXPECT_EQ(init[1]["rc"], std::to_string(STANDIN_E_INVALID_OPERATION));

    const auto delegates = events(log, "runtime", "create_delegate");
    ASSERT_EQ(delegates.size(), 18u + 26u);
    for (const LogLine &line : delegates)
        EXPECT_EQ(line["result"], "ok") << line["type"] << "::" << line["method"];
    EXPECT_EQ(events(log, "runtime", "assembly_load").size(), 1u);

    const std::vector<std::string> order = {
        "SetExceptionCallback",      "SetCatchAndClearErrorCallback",     "SetU16StrBuilderCallback",
        "SetPyStrBuilderCallback",   "SetPyUnraisableStrBuilderCallback", "SetPyObjApiCallbacks",
        "SetPyStaticCallbacks",      "SetPyGenericCallbacks",             "SetPyBytesBuilderCallback"};
    const auto registrations = events(log, "interop", "register");
    ASSERT_EQ(registrations.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(registrations[i]["setter"], order[i]);
        EXPECT_EQ(registrations[i]["value"], "set");
    }
    ASSERT_EQ(events(log, "interop", "InitServices").size(), 1u);
    EXPECT_EQ(events(log, "interop", "InitServices")[0]["missing"], "");

    const auto shutdowns = events(log, "runtime", "shutdown");
    ASSERT_EQ(shutdowns.size(), 2u);
    EXPECT_EQ(shutdowns[0]["rc"], "0");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().event, "exit");
    EXPECT_EQ(log.back()["live"], "0");
    EXPECT_EQ(log.back()["leaked"], "0");
}

TEST_F(StandinDotnet, DelegateCreationFailures)
{
    struct Case {
        const char *assembly, *type, *method, *hide, *hide_rc;
        int32_t rc;
        const char *result;
    };
    const Case cases[] = {
        {kAssembly, kExchangeHost, "InitServices", nullptr, nullptr, 0, "ok"},
        {"NoSuch.Assembly", kExchangeHost, "InitServices", nullptr, nullptr, STANDIN_E_FILE_NOT_FOUND, "no_assembly"},
        {"../interop/TmxInterop.Kalvero", kExchangeHost, "InitServices", nullptr, nullptr, STANDIN_E_FILE_NOT_FOUND,
         "no_assembly"},
        {kAssembly, "Kalvero.Tamrix.Interop.NoSuchHost", "InitServices", nullptr, nullptr, STANDIN_E_TYPE_LOAD, "no_type"},
        {kAssembly, kExchangeHost, "NoSuchMethod", nullptr, nullptr, STANDIN_E_MISSING_METHOD, "no_method"},
        {kAssembly, kObjectHost, "InitServices", nullptr, nullptr, STANDIN_E_MISSING_METHOD, "no_method"},
        {kAssembly, kExchangeHost, "InitServices", "Kalvero.Tamrix.Interop.ExchangeHost::InitServices", nullptr,
         STANDIN_E_MISSING_METHOD, "hidden"},
        {kAssembly, kExchangeHost, "GetTypeName", "Kalvero.Tamrix.Interop.ExchangeHost::InitServices", nullptr, 0, "ok"},
        {kAssembly, kObjectHost, "Dispose", " Other::X , Kalvero.Tamrix.Interop.ObjectHost::*", "-5", -5, "hidden"},
        {kAssembly, kObjectHost, "Dispose", "Kalvero.Tamrix.Interop.ObjectHost::*", "0x80131522", STANDIN_E_TYPE_LOAD,
         "hidden"},
        {kAssembly, kObjectHost, "Dispose", "Kalvero.Tamrix.Interop.ObjectHost::*", "0", STANDIN_E_MISSING_METHOD,
         "hidden"},
        {kAssembly, kObjectHost, "Dispose", "Kalvero.Tamrix.Interop.ObjectHost::*", "junk", STANDIN_E_MISSING_METHOD,
         "hidden"},
        {kAssembly, kObjectHost, "Dispose", "Kalvero.Tamrix.Interop.ObjectHost::Disp", nullptr, 0, "ok"},
    };
    const std::string stage = stage_;
    const auto log = run_child([&] {
        Wrapper wrapper(stage + "/netcore/netcore8.0/kalvero.embed.coreclrwrap.so");
        void *slot = nullptr;
        EXPECT_EQ(wrapper.create_delegate(kAssembly, kExchangeHost, "InitServices", &slot), STANDIN_E_FAIL);
        ASSERT_NE(wrapper.load_runtime(stage + "/netcore/netcore8.0/libcoreclr.so"), 0);
        EXPECT_EQ(wrapper.create_delegate(kAssembly, kExchangeHost, "InitServices", &slot),
                  STANDIN_E_INVALID_OPERATION);
        ASSERT_EQ(wrapper.initialize_domain(stage), 0);
        EXPECT_EQ(wrapper.create_delegate(kAssembly, kExchangeHost, "InitServices", nullptr), STANDIN_E_POINTER);
        EXPECT_EQ(wrapper.create_delegate(nullptr, kExchangeHost, "InitServices", &slot), STANDIN_E_POINTER);
        // The settings are read at each request.
        for (const Case &c : cases) {
            c.hide != nullptr ? ::setenv("KALVERO_STANDIN_HIDE", c.hide, 1) : ::unsetenv("KALVERO_STANDIN_HIDE");
            c.hide_rc != nullptr ? ::setenv("KALVERO_STANDIN_HIDE_RC", c.hide_rc, 1)
                                 : ::unsetenv("KALVERO_STANDIN_HIDE_RC");
            void *entry = &slot;  // a failure leaves the slot as it was
            EXPECT_EQ(wrapper.create_delegate(c.assembly, c.type, c.method, &entry), c.rc) << c.type << "::" << c.method;
            if (c.rc == 0)
                EXPECT_NE(entry, nullptr);
            else
                EXPECT_EQ(entry, &slot);
        }
    });

    auto delegates = events(log, "runtime", "create_delegate");
    ASSERT_EQ(delegates.size(), std::size(cases) + 3);
    EXPECT_EQ(delegates[0]["result"], "no_domain");
    EXPECT_EQ(delegates[1]["result"], "null_argument");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const LogLine &line = delegates[i + 3];
        EXPECT_EQ(line["type"], cases[i].type);
        EXPECT_EQ(line["method"], cases[i].method);
        EXPECT_EQ(line["rc"], std::to_string(cases[i].rc)) << i;
        EXPECT_EQ(line["result"], cases[i].result) << i;
    }
    ASSERT_EQ(events(log, "runtime", "setting").size(), 1u);
    EXPECT_EQ(events(log, "runtime", "setting")[0]["value"], "junk");
}

TEST_F(StandinDotnet, LoadInitializeAndShutdownCodes)
{
    const std::string stage = stage_;
    const std::string runtime = stage + "/netcore/netcore8.0/libcoreclr.so";
    const auto log = run_child([&] {
        Wrapper wrapper(stage + "/netcore/netcore8.0/kalvero.embed.coreclrwrap.so");
        const char16_t unpaired[] = {u'/', 0xd800, u'x', 0};
        EXPECT_EQ(wrapper.load(unpaired), 0);
        EXPECT_EQ(wrapper.load(nullptr), 0);
        EXPECT_EQ(wrapper.load_runtime(stage + "/no/such/libcoreclr.so"), 0);
        ::setenv("KALVERO_STANDIN_LOAD_RC", "0", 1);
        EXPECT_EQ(wrapper.load_runtime(runtime), 0);
        EXPECT_EQ(wrapper.initialize_domain(stage), STANDIN_E_FAIL);  // nothing was loaded
        EXPECT_EQ(wrapper.shutdown(), STANDIN_E_FAIL);
        ::setenv("KALVERO_STANDIN_LOAD_RC", "7", 1);
        EXPECT_EQ(wrapper.load_runtime(runtime), 7);
        ::unsetenv("KALVERO_STANDIN_LOAD_RC");

        ::setenv("KALVERO_STANDIN_INIT_RC", "0x80131522", 1);
        EXPECT_EQ(wrapper.initialize_domain(stage), STANDIN_E_TYPE_LOAD);
        EXPECT_EQ(wrapper.is_domain_initialized(), 0);
        ::setenv("KALVERO_STANDIN_INIT_RC", "-2147483648", 1);
        EXPECT_EQ(wrapper.initialize_domain(stage), INT32_MIN);
        ::unsetenv("KALVERO_STANDIN_INIT_RC");
        const char *name = "APP_PATHS";
        EXPECT_EQ(wrapper.initialize("/x", "D", -1, &name, &name), STANDIN_E_INVALIDARG);
        EXPECT_EQ(wrapper.initialize("/x", "D", 1, nullptr, nullptr), STANDIN_E_POINTER);
        EXPECT_EQ(wrapper.initialize(nullptr, "D", 0, nullptr, nullptr), STANDIN_E_POINTER);
        EXPECT_EQ(wrapper.is_domain_initialized(), 0);
        EXPECT_EQ(wrapper.initialize_domain(stage), 0);

        ::setenv("KALVERO_STANDIN_SHUTDOWN_RC", "-3", 1);
        EXPECT_EQ(wrapper.shutdown(), -3);
        EXPECT_EQ(wrapper.is_domain_initialized(), 0);
    });

    const auto loads = events(log, "wrapper", "load");
    ASSERT_EQ(loads.size(), 5u);
    EXPECT_EQ(loads[0]["error"], "bad UTF-16");
    EXPECT_EQ(loads[1]["error"], "null path");
    EXPECT_NE(loads[2]["error"], "<absent>");
    EXPECT_EQ(loads[3]["rc"], "0");
    EXPECT_EQ(loads[4]["rc"], "7");
    const auto inits = events(log, "runtime", "initialize");
    ASSERT_EQ(inits.size(), 6u);
    EXPECT_EQ(inits[0]["rc"], std::to_string(STANDIN_E_TYPE_LOAD));
    EXPECT_EQ(inits[5]["rc"], "0");
    ASSERT_EQ(events(log, "runtime", "shutdown").size(), 1u);
    EXPECT_EQ(events(log, "runtime", "shutdown")[0]["rc"], "-3");
}

TEST_F(StandinDotnet, ObjectHostAnswersForTableObjects)
{
    const std::string stage = stage_;
    const auto log = run_child([&] {
        Started s(stage);
        ASSERT_TRUE(s.ok);
        const clr_handle slide = s.new_object("Kalvero.SlideText", 300);
        const clr_handle other = s.new_object("Kalvero.SlideText", 300);
        const clr_handle options = s.new_object("Kalvero.PdfConverterOptions", 301);
        ASSERT_GT(slide, 0u);
        EXPECT_LT(slide, other);
        EXPECT_EQ(s.live(), 3u);

        EXPECT_EQ(take_u16(s.get_type_name(slide)), "Kalvero.SlideText");
        py_object text = nullptr;
        ASSERT_EQ(s.to_string(slide, &text), 1);
        EXPECT_EQ(take_text(text), "Kalvero.SlideText");
        EXPECT_EQ(s.get_hash(slide), s.get_hash(slide));
        EXPECT_NE(s.get_hash(slide), s.get_hash(other));

        const HandleArg same = {HANDLE_KIND_OBJECT, slide}, different = {HANDLE_KIND_OBJECT, other}, none = {0, 0};
        EXPECT_EQ(s.is_equals(slide, &same), 1);
        EXPECT_EQ(s.is_equals(slide, &different), 0);
        EXPECT_EQ(s.is_equals(slide, &none), 0);

        // Two System.Type objects of one type are equal, with equal hashes.
        clr_handle type1 = 0, type2 = 0, options_type = 0;
        ASSERT_EQ(s.get_type(slide, &type1), 1);
        ASSERT_EQ(s.get_type(other, &type2), 1);
        ASSERT_EQ(s.get_type(options, &options_type), 1);
        EXPECT_NE(type1, type2);
        EXPECT_EQ(take_u16(s.get_type_name(type1)), "System.Type");
        ASSERT_EQ(s.to_string(type1, &text), 1);
        EXPECT_EQ(take_text(text), "Kalvero.SlideText");
        const HandleArg type2_arg = {HANDLE_KIND_OBJECT, type2}, options_type_arg = {HANDLE_KIND_OBJECT, options_type};
        EXPECT_EQ(s.is_equals(type1, &type2_arg), 1);
        EXPECT_EQ(s.is_equals(type1, &options_type_arg), 0);
        EXPECT_EQ(s.get_hash(type1), s.get_hash(type2));
        EXPECT_EQ(s.is_type_of(other, type1), 1);
        EXPECT_EQ(s.is_type_of(options, type1), 0);
        EXPECT_TRUE(raised.empty());

        s.dispose(slide);
        EXPECT_EQ(s.state(slide), 1);
        EXPECT_EQ(s.state(other), 0);
        s.dispose(slide);
        for (clr_handle h : {slide, other, options, type1, type2, options_type})
            s.free_instance(h);
        EXPECT_EQ(s.live(), 0u);
        EXPECT_EQ(s.state(slide), -1);
        EXPECT_TRUE(raised.empty());
    });

    const auto disposals = events(log, "interop", "Dispose");
    ASSERT_EQ(disposals.size(), 2u);
    EXPECT_EQ(disposals[0]["result"], "ok");
    EXPECT_EQ(disposals[1]["result"], "already_disposed");
    const auto frees = events(log, "interop", "FreeInstance");
    ASSERT_EQ(frees.size(), 6u);
    for (const LogLine &line : frees)
        EXPECT_EQ(line["result"], "ok");
    EXPECT_EQ(log.back()["live"], "0");
    EXPECT_TRUE(events(log, "runtime", "defect").empty());
}

TEST_F(StandinDotnet, DotnetErrorsReachTheExceptionCallback)
{
    const std::string stage = stage_;
    const std::string handle_text = "Handle 12345 does not refer to a live object.";
    const auto log = run_child([&] {
        Started s(stage);
        ASSERT_TRUE(s.ok);
        const clr_handle h = s.new_object("Kalvero.SlideText", 300);
        py_object text = nullptr;
        clr_handle type = 0;
        const HandleArg dead = {HANDLE_KIND_OBJECT, 12345};

        const std::vector<std::pair<std::string, std::function<void()>>> failing = {
            {handle_text, [&] { EXPECT_EQ(s.get_type_name(12345), nullptr); }},
            {handle_text, [&] { EXPECT_EQ(s.to_string(12345, &text), 0); }},
            {handle_text, [&] { EXPECT_EQ(s.get_hash(12345), 0); }},
            {handle_text, [&] { EXPECT_EQ(s.is_equals(h, &dead), 0); }},
            {handle_text, [&] { EXPECT_EQ(s.get_type(12345, &type), 0); }},
            {handle_text, [&] { s.dispose(12345); }},
            {"Value cannot be null. (Parameter 'text')", [&] { EXPECT_EQ(s.to_string(h, nullptr), 0); }},
            {"Value cannot be null. (Parameter 'type')", [&] { EXPECT_EQ(s.get_type(h, nullptr), 0); }},
            {"Value cannot be null. (Parameter 'other')", [&] { EXPECT_EQ(s.is_equals(h, nullptr), 0); }},
        };
        for (const auto &[message, call] : failing) {
            raised.clear();
            call();
            ASSERT_EQ(raised.size(), 1u) << message;
            EXPECT_EQ(raised[0].second, message);
        }
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(type, 0u);

        // KALVERO_STANDIN_THROW is read at each call.
        raised.clear();
        ::setenv("KALVERO_STANDIN_THROW", "Kalvero.Tamrix.Interop.ObjectHost::GetHashOfObj", 1);
        EXPECT_EQ(s.get_hash(h), 0);
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].first, "System.InvalidOperationException");
        EXPECT_EQ(raised[0].second, "Failure requested for Kalvero.Tamrix.Interop.ObjectHost::GetHashOfObj.");
        ::setenv("KALVERO_STANDIN_THROW", "Kalvero.Tamrix.Interop.ExchangeHost::FreeInstance", 1);
        s.free_instance(h);
        EXPECT_EQ(s.live(), 1u);  // refused: the handle stays
        ::unsetenv("KALVERO_STANDIN_THROW");
        EXPECT_NE(s.get_hash(h), 0);
        EXPECT_EQ(raised.size(), 2u);

        raised.clear();
        auto raise = s.control<int32_t (*)(const char *, const char *)>("standin_control_raise");
        EXPECT_EQ(raise("System.IO.FileNotFoundException", "Could not find file 'a.pptx'."), 1);
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0], (std::pair<std::string, std::string>{"System.IO.FileNotFoundException",
                                                                  "Could not find file 'a.pptx'."}));
        auto build = s.control<py_object (*)(const clr_char16 *, int32_t)>("standin_control_build_str");
        EXPECT_EQ(take_text(build(u"Hi", 2)), "Hi");
        auto registered = s.control<const void *(*)(const char *)>("standin_control_registered");
        EXPECT_EQ(registered("SetPyObjApiCallbacks"), &obj_api);
        EXPECT_EQ(registered("NoSuchSetter"), nullptr);
        s.free_instance(h);
    });

    EXPECT_EQ(events(log, "interop", "throw").size(), 2u);
    EXPECT_EQ(events(log, "interop", "exception").size(), 12u);
    EXPECT_EQ(events(log, "interop", "Dispose")[0]["result"], "unknown_handle");
    EXPECT_EQ(log.back()["live"], "0");
}

TEST_F(StandinDotnet, ExitLineCountsLeaksAndBadFrees)
{
    const std::string stage = stage_;
    const auto log = run_child([&] {
        Started s(stage);
        ASSERT_TRUE(s.ok);
        const clr_handle freed = s.new_object("Kalvero.SlideText", 300);
        s.new_object("Kalvero.SlideText", 300);  // left alive: leaked
        clr_handle type = 0;
        s.get_type(freed, &type);                 // handed to the module too: leaked
        s.free_instance(freed);
        s.free_instance(freed);
        s.free_instance(0);
        void *runtime = ::dlopen("libcoreclr.so", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(runtime, nullptr);
        symbol<standin_free_handle_fn>(runtime, "standin_free_handle")(1u << 30);
        // Released by an exit handler, as the module's teardown would: still counted.
        static standin_free_handle_fn late_free;
        static clr_handle late;
        late_free = symbol<standin_free_handle_fn>(runtime, "standin_free_handle");
        late = s.new_object("Kalvero.SlideText", 300);
        std::atexit([] { late_free(late); });
        EXPECT_EQ(s.live(), 3u);
    });

    const auto frees = events(log, "interop", "FreeInstance");
    ASSERT_EQ(frees.size(), 3u);
    EXPECT_EQ(frees[1]["result"], "double_free");
    EXPECT_EQ(frees[2]["result"], "unknown_free");
    const auto defects = events(log, "runtime", "defect");
    ASSERT_EQ(defects.size(), 3u);
    EXPECT_EQ(defects[0]["kind"], "double_free");
    EXPECT_EQ(defects[0]["via"], "FreeInstance");
    EXPECT_EQ(defects[2]["via"], "standin_free_handle");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].event, "free_handle");
    EXPECT_EQ(log[log.size() - 2]["result"], "ok");
    ASSERT_EQ(log.back().event, "exit");
    EXPECT_EQ(log.back()["live"], "2");
    EXPECT_EQ(log.back()["leaked"], "2");
    EXPECT_EQ(log.back()["double_free"], "1");
    EXPECT_EQ(log.back()["unknown_free"], "2");
}

TEST_F(StandinDotnet, WrapperVariantsLackExactlyOneExport)
{
    const std::vector<std::string> exports = {"coreclr_wrap_load", "coreclr_wrap_initialize",
                                              "coreclr_wrap_create_delegate", "coreclr_wrap_shutdown",
                                              "coreclr_wrap_is_domain_initialized"};
    std::vector<std::pair<std::string, std::string>> builds = {
        {stage_ + "/netcore/netcore8.0/kalvero.embed.coreclrwrap.so", ""},
        {stage_ + "/netcore/netcore8.0/kalvero.embed.coreclrwrap.debug.so", ""},
        {stage_ + "/variants/elsewhere/kalvero.embed.coreclrwrap.so", ""},
    };
    for (const std::string &omitted : exports)
        builds.emplace_back(stage_ + "/variants/no_" + omitted + "/netcore8.0/kalvero.embed.coreclrwrap.so", omitted);
    EXPECT_TRUE(file_exists(stage_ + "/variants/elsewhere/libcoreclr.so"));

    run_child([&] {
        for (const auto &[path, omitted] : builds) {
            void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(library, nullptr) << path;
            for (const std::string &name : exports)
                EXPECT_EQ(::dlsym(library, name.c_str()) == nullptr, name == omitted) << path << " " << name;
            EXPECT_EQ(::dlsym(library, "log_event"), nullptr);
        }
    });
}

}  // namespace
