#include "loader/out_of_memory_watch.h"

#include <atomic>
#include <cxxabi.h>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <typeinfo>

namespace {

std::atomic<bool> thrown{false};

bool is_out_of_memory(const std::type_info* type) {
    if (type == nullptr) return false;
    const char* name = type->name();
    return *type == typeid(std::bad_alloc) || *type == typeid(std::bad_array_new_length) ||
           std::strcmp(name, "20Standard_OutOfMemory") == 0;
}

using ThrowFunction = void (*)(void*, std::type_info*, void (*)(void*));

ThrowFunction runtime_throw() {
    static const auto next = reinterpret_cast<ThrowFunction>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    return next;
}

}  // namespace

bool out_of_memory_was_thrown() { return thrown.load(std::memory_order_relaxed); }

// The C++ runtime's throw, seen first here: this definition in the executable comes before the
// runtime library's for every library the process loads.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* exception, std::type_info* type, void (*destroy)(void*)) {
    if (is_out_of_memory(type)) thrown.store(true, std::memory_order_relaxed);
    runtime_throw()(exception, type, destroy);
    __builtin_unreachable();
}
}  // namespace __cxxabiv1
