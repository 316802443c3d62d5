#pragma once

#include <stop_token>

namespace velto {

// Waits that end early when a stop is requested: the pauses of threads that keep connections
// (a back-off before reconnecting, the wait between two polls). Any thread.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    // Waits `seconds`; false when `stop` was requested before they passed (at once when it
    // already was).
    virtual bool sleep(double seconds, std::stop_token stop) = 0;
};

}  // namespace velto
