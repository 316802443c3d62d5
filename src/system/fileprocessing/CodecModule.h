#pragma once

#include <QString>

#include <optional>

namespace velto::CodecModule {

// Modules and helpers are the program's own files: they are taken only from the running
// executable's folder (and from the folders added by alsoLookIn), and only when the file and
// every folder that leads to it (links resolved) belong to this user or to root and no other user
// can change them: neither the file nor its folder may be writable by group or others, and a
// folder further up only when it is sticky and what lies under it is this user's or root's (as
// /tmp is). A file that fails is never loaded or run; the reason is logged.

// Loads the module "velto-<name>.so" once per process and returns its entry point `symbol`, or
// null when it cannot be loaded (the reason is logged). The module is mapped from the very file
// that was judged (through its open descriptor), so nothing renamed in between is loaded. Modules
// stay loaded until the process ends. Any thread.
void* entry(const QString& name, const char* symbol);

// The object the module's entry point `symbol` makes (a function returning T*), or none when the
// module cannot be loaded. The module is loaded once; the entry point answers the same object.
template <class T>
T* load(const QString& name, const char* symbol) {
    using Entry = T* (*)();
    const auto made = reinterpret_cast<Entry>(entry(name, symbol));
    return made ? made() : nullptr;
}

// The helper executable "velto-<name>" (its path with links resolved), or none when no folder
// holds one that passes the checks above. Any thread.
std::optional<QString> helper(const QString& name);

// Adds a folder to look in after the executable's own. Tests and benchmarks, whose executables
// lie elsewhere in the build, add the folder the build writes the program to; the program itself
// adds none, so nothing outside it (no variable, no setting) decides where code is loaded from.
void alsoLookIn(const QString& folder);

}  // namespace velto::CodecModule
