#pragma once

// What must hold for any bytes at all, checked by the libFuzzer targets in fuzz/ and, for every
// seed and regression kept in fuzz/corpus/<target>/, by the replay test beside this file. Each check returns
// none, or the broken rule in words. A crash, a leak or undefined behaviour is found by the
// sanitizers of the fuzz build.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace velto::fuzz {

// The targets, by the names of their corpus folders (fuzz/corpus/<name>) and of their builds
// (fuzz_<name>).
inline constexpr const char* kSettingsCoder = "settings_coder";
inline constexpr const char* kJsonStore = "json_store";
inline constexpr const char* kSealedFile = "sealed_file";
inline constexpr const char* kIcs = "ics";
inline constexpr const char* kMail = "mail";
inline constexpr const char* kImap = "imap";
inline constexpr const char* kTargets[] = {kSettingsCoder, kJsonStore, kSealedFile, kIcs, kMail, kImap};

// The settings coder: decode never fails; unreadable only for what is no JSON object, and then
// the defaults with nothing discarded; discarded keys ascending and known; the result is at the
// current schema and survives encode and decode unchanged.
std::optional<std::string> checkSettingsCoder(const QByteArray& data);

// The JSON store's load of a file holding these bytes (as a plain file without a key, as a plain
// file with a key, and sealed under the key): loaded values save and load back equal (a plain file
// with a key is sealed at load); a file that cannot be used is set aside byte for byte under its
// ".corrupt-" name and nothing else is left; sealed data is reported locked and left untouched,
// and never written over.
std::optional<std::string> checkJsonStore(const QByteArray& data);

// The sealed-file opener and writer: opening succeeds only for the magic and a genuine box under
// the key; what opens seals and opens back; a file is read plain exactly when it lacks the magic;
// a sealed file the key does not open is never replaced, with or without a key.
std::optional<std::string> checkSealedFile(const QByteArray& data);

// The iCalendar reader: a feed read from the bytes and listed for 120 days from 2024-01-01 lists
// only occurrences inside the window, sorted by start, each with a title; an hourly series in each
// zone the feed defines (VTIMEZONE) is listed, each instance less than a day from its wall time;
// the single-value readers take the same bytes. All-day events and floating times are read in the
// system zone, which prepareProcess() sets.
std::optional<std::string> checkIcs(const QByteArray& data);

// A fetched message: every link the parser lets out is a checked web address; the listed message
// has a subject, a one-line preview and a login code of at least four characters when it has one.
std::optional<std::string> checkMail(const QByteArray& data);

// A server's byte stream (the first byte chooses the size of each read): the framer hands out
// whole lines only, never more bytes than it was fed, and a fetched body fits in its response;
// every response reader takes what the framer hands out, and the raw bytes.
std::optional<std::string> checkImap(const QByteArray& data);

// The check of a target by its name; none for an unknown name.
std::optional<std::string> check(const QString& target, const QByteArray& data);

// What every check expects of the process: the application's log lines routed away (each input
// logs what it finds) and a system zone with daylight saving (Europe/Berlin).
void prepareProcess();

}  // namespace velto::fuzz
