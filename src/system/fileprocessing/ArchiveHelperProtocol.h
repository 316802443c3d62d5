#pragma once

// What the archive helper (`velto-archive`, src/codecs/archive) and the engine that runs it
// (ArchiveLibrary) say to each other. Standard C++ only: the helper is built without Qt.
//
//   velto-archive probe <archive>
//   velto-archive list <archive> <single-file name>
//   velto-archive extract <archive> <folder> <size limit> <single-file name>
//
// The engine starts it under the helpers' limits (HelperLimits), set before it runs, and hands it
// the archive open: <archive> is the helper's own descriptor (/proc/self/fd/3), never the user's
// path.
// `list` and `extract` read the passphrase from standard input (one line). The single-file name is
// what a compressed file that holds no tarball is written as. `extract` writes below <folder> (it
// works from inside it), every name converted to UTF-8 (ArchiveNames).
//
// Standard output is a series of records, each ended by a NUL byte: a kind letter, then fields
// separated by tabs. Only the last field may hold a tab; names are always last.
namespace velto::ArchiveHelperProtocol {

// probe: one line, the answer.
inline constexpr const char* tarball = "tarball";        // a tar or cpio inside a compression filter
inline constexpr const char* compressedFile = "file";     // a compression filter around anything else
inline constexpr const char* other = "other";            // no compression filter

// Records.
inline constexpr char entryRecord = 'E';     // list: E <d|f> <size, or "-" when none> <name>
inline constexpr char writtenRecord = 'W';   // extract: W <name>, written whole
inline constexpr char failedRecord = 'F';    // extract: F <reason> <name>, refused or damaged
inline constexpr char progressRecord = 'P';  // extract: P <data bytes written so far>
inline constexpr char fatalRecord = 'X';     // X <reason>: reading stopped there

// Exit statuses; any other end (a signal above all) means the helper ran out of its limits.
inline constexpr int exitDone = 0;       // read to the end (entries may have failed: F records)
inline constexpr int exitFailed = 1;     // an X record says why reading stopped
inline constexpr int exitUsage = 2;
inline constexpr int exitTooLarge = 3;   // more data than the size limit
inline constexpr int exitExhausted = 4;  // out of memory under the address-space limit

}  // namespace velto::ArchiveHelperProtocol
