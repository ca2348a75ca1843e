// A teardown run when the module's process-wide objects are destroyed. Made as a function-local
// static at an object's first request, it runs in reverse order of those requests, after the
// teardowns of everything requested later.
#pragma once

namespace kalvero {

struct ProcessTeardown {
    void (*run)() noexcept;
    ~ProcessTeardown() { run(); }
};

} // namespace kalvero
