#pragma once

namespace velto {

// Sends every log message to standard error, one line each with level and category, and to the
// systemd journal when one is running. Debug lines are written only when VELTO_DEBUG is set.
void installLogSink();

}  // namespace velto
