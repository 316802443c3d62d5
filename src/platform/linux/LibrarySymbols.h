#pragma once

// A function of a library opened with dlopen, typed as its header declares it:
//
//   decltype(&ca_context_create) create = nullptr;
//   const bool ok = resolveSymbol(library, "ca_context_create", create);

#include <dlfcn.h>

namespace velto {

template <class F>
bool resolveSymbol(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace velto
