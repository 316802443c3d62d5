#pragma once

// A function of a library opened with dlopen, typed as its header declares it:
//
//   decltype(&ca_context_create) create = nullptr;
//   const bool ok = resolveSymbol(library, "ca_context_create", create);

#include "core/logging/Log.h"

#include <QString>

#include <dlfcn.h>

namespace velto {

// A library opened on first use, for good: a thread or a registered type of it may outlive any
// one use. Null when it cannot be opened, which the log notes under `name`.
inline void* openForGood(const char* soname, const char* name) {
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        Log::notice(Log::app(), QStringLiteral("%1 não encontrada: %2").arg(QLatin1String(name), QString::fromLocal8Bit(::dlerror())));
    return library;
}

template <class F>
bool resolveSymbol(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace velto
