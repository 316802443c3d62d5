#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace velto::test {

// What a user (or a mishap) can put where a data file belongs, and that no reader may hang on,
// load into memory whole, or replace.
enum class OddFile {
    pipe,        // a named pipe, with nobody writing
    socket,      // a bound Unix socket
    deviceLink,  // a link to /dev/zero, which never ends
    folder,      // a folder holding a file
    oversized,   // a sparse regular file one byte over the cap
    unreadable,  // a regular file of mode 0000 (read only under ObeyFilePermissions, or without
                 // the capabilities that bypass modes)
};

const std::vector<OddFile>& allOddFiles();
const char* oddFileName(OddFile kind);

// Makes the entry at `path`; its folder must exist. `cap` is the reader's size cap.
void makeOddFile(OddFile kind, const QString& path, qint64 cap);

// Type, inode, size, mode, change time and link target of what lies at `path` (links not
// followed), and a folder's entries, for comparing before and after: equal fingerprints mean the
// item was not touched. `withModeAndTime` false leaves out the permission bits and the change
// time (start-up takes group and other access away from what lies in the data folder).
QString fingerprint(const QString& path, bool withModeAndTime = true);

// Everything in a folder, hidden entries included, without . and .., sorted.
QStringList entriesIn(const QString& folder);

// Runs `call` on a thread of its own; false when it has not returned within `seconds`. A call
// still running then is freed by opening the writing end of the named pipe `pipe` (a reader
// waiting there reads the end of the file) until it returns, so that the thread can end.
bool finishesBeside(const QString& pipe, const std::function<void()>& call, int seconds = 10);

// Opens and closes the writing end of the named pipe `pipe`, serving the event loop between, until
// `done` holds (a reader waiting there reads the end of the file) or `ms` have passed; whether
// `done` came to hold.
bool freePipeReaders(const QString& pipe, const std::function<bool()>& done, int ms = 10000);

}  // namespace velto::test
