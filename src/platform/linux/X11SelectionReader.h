#pragma once

#include "platform/Pasteboard.h"

#include <chrono>
#include <memory>

namespace velto {

// Reads an X11 selection (CLIPBOARD) on a connection of its own, off the main thread: TARGETS,
// then the data of one target, INCR transfers included. Every wait for the owner (its answer, each
// piece of an INCR transfer) ends after the time-out, so a hung owner never blocks longer. The
// connection is opened on first use and shared by the readers it makes, one read at a time.
class X11SelectionReader {
public:
    explicit X11SelectionReader(std::chrono::milliseconds timeout, const char* selection = "CLIPBOARD");
    ~X11SelectionReader();

    // A reader over this connection; the caller uses it on one worker thread.
    std::unique_ptr<Pasteboard::Reader> reader() const;

    // The connection and what it knows (in the .cpp).
    struct Session;

private:
    std::shared_ptr<Session> m_session;
};

}  // namespace velto
