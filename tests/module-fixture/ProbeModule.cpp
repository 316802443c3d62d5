// "velto-probe.so": a module with one entry point, which the module tests place beside a copy of
// velto-module-probe in folders of every kind of ownership.

extern "C" __attribute__((visibility("default"))) const char* velto_probe_answer() { return "loaded"; }
