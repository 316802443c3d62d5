#pragma once

#include <QString>

namespace velto::CodecModule {

// Loads the module "velto-<name>.so" (beside the executable, else in the build's own folder)
// once per process and returns its entry point `symbol`, or null when it cannot be loaded (the
// reason is logged). Modules stay loaded until the process ends. Any thread.
void* entry(const QString& name, const char* symbol);

// The build folder the modules are written to (generated at configure time).
QString buildFolder();

}  // namespace velto::CodecModule
