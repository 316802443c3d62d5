#pragma once

#include <QString>

#include <optional>

namespace velto::CodecModule {

// Loads the module "velto-<name>.so" (beside the executable, else in the build's own folder)
// once per process and returns its entry point `symbol`, or null when it cannot be loaded (the
// reason is logged). Modules stay loaded until the process ends. Any thread.
void* entry(const QString& name, const char* symbol);

// The object the module's entry point `symbol` makes (a function returning T*), or none when the
// module cannot be loaded. The module is loaded once; the entry point answers the same object.
template <class T>
T* load(const QString& name, const char* symbol) {
    using Entry = T* (*)();
    const auto made = reinterpret_cast<Entry>(entry(name, symbol));
    return made ? made() : nullptr;
}

// The helper executable "velto-<name>" (beside the executable, else in the build's own folder),
// or none when neither holds one. Any thread.
std::optional<QString> helper(const QString& name);

// The build folder the modules are written to (generated at configure time).
QString buildFolder();

}  // namespace velto::CodecModule
