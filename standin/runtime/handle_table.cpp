#include "standin/runtime/handle_table.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "standin/runtime/event_log.h"

namespace standin {
namespace {

// Handles stay below 2^31 so that they fit the 32-bit handles of the module's other target.
constexpr clr_handle kLastHandle = 0x7fffffff;

struct Entry {
    std::string type_name;
    StandinObject object{};
    bool handed_out = false;
};

struct Table {
    std::mutex mutex;
    std::unordered_map<clr_handle, Entry> entries;
    clr_handle next = 1;
    std::uint64_t double_frees = 0;
    std::uint64_t unknown_frees = 0;
};

// Never destroyed: the module releases handles and shuts the runtime down from its own teardown,
// which may run after this library's static objects would be gone.
Table &table()
{
    static Table *const instance = new Table;
    return *instance;
}

clr_handle new_object(const char *type_name, clr_type_id type_id, void *payload,
                      void (*release_payload)(void *), int32_t handed_out)
{
    {
        Table &t = table();
        std::lock_guard lock(t.mutex);
        if (t.next <= kLastHandle) {
            const clr_handle handle = t.next++;
            Entry &entry = t.entries[handle];
            entry.type_name = type_name != nullptr ? type_name : "";
            entry.object = {entry.type_name.c_str(), type_id, 0, payload, release_payload};
            entry.handed_out = handed_out != 0;
            return handle;
        }
    }
    if (release_payload != nullptr)
        release_payload(payload);
    log_event("runtime", "defect", {{"kind", "table_full"}, {"type", type_name != nullptr ? type_name : ""}});
    return 0;
}

StandinObject *find_object(clr_handle handle)
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    const auto found = t.entries.find(handle);
    return found == t.entries.end() ? nullptr : &found->second.object;
}

StandinFreeResult free_object(clr_handle handle, const char *via)
{
    void *payload = nullptr;
    void (*release_payload)(void *) = nullptr;
    StandinFreeResult result = STANDIN_FREE_OK;
    {
        Table &t = table();
        std::lock_guard lock(t.mutex);
        const auto found = t.entries.find(handle);
        if (found != t.entries.end()) {
            payload = found->second.object.payload;
            release_payload = found->second.object.release_payload;
            t.entries.erase(found);
        } else if (handle != 0 && handle < t.next) {
            result = STANDIN_FREE_DOUBLE;
            ++t.double_frees;
        } else {
            result = STANDIN_FREE_UNKNOWN;
            ++t.unknown_frees;
        }
    }
    // Outside the lock: a payload may hold handles of its own and release them.
    if (release_payload != nullptr)
        release_payload(payload);
    if (result != STANDIN_FREE_OK && logging_enabled())
        log_event("runtime", "defect",
                  {{"kind", standin_free_result_name(result)},
                   {"handle", log_number(static_cast<long long>(handle))},
                   {"via", via != nullptr ? via : ""}});
    return result;
}

uint32_t live_objects()
{
    Table &t = table();
    std::lock_guard lock(t.mutex);
    return static_cast<uint32_t>(t.entries.size());
}

// Runs when the process exits, after every exit handler (the module's teardown among them).
__attribute__((destructor)) void report_at_exit()
{
    if (!logging_enabled())
        return;
    Table &t = table();
    std::lock_guard lock(t.mutex);
    long long leaked = 0;
    for (const auto &[handle, entry] : t.entries)
        leaked += entry.handed_out ? 1 : 0;
    log_event("runtime", "exit",
              {{"live", log_number(static_cast<long long>(t.entries.size()))},
               {"leaked", log_number(leaked)},
               {"double_free", log_number(static_cast<long long>(t.double_frees))},
               {"unknown_free", log_number(static_cast<long long>(t.unknown_frees))}});
}

}  // namespace

const StandinRuntimeServices &runtime_services()
{
    static const StandinRuntimeServices services = {new_object, find_object, free_object, live_objects};
    return services;
}

}  // namespace standin

extern "C" __attribute__((visibility("default"))) void standin_free_handle(clr_handle handle)
{
    const StandinFreeResult result = standin::runtime_services().free_object(handle, "standin_free_handle");
    if (standin::logging_enabled())
        standin::log_event("runtime", "free_handle",
                           {{"handle", standin::log_number(static_cast<long long>(handle))},
                            {"result", standin_free_result_name(result)}});
}
