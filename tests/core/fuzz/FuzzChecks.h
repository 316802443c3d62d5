#pragma once

// What must hold for any bytes at all, checked by the libFuzzer targets in fuzz/ and, for the
// corpus and every input a run found, by the replay test beside this file. Each check returns
// none, or the broken rule in words. A crash, a leak or undefined behaviour is found by the
// sanitizers of the fuzz build.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace velto::fuzz {

// The three targets, by the names of their corpus folders (fuzz/corpus/<name>).
inline constexpr const char* kSettingsCoder = "settings_coder";
inline constexpr const char* kJsonStore = "json_store";
inline constexpr const char* kSealedFile = "sealed_file";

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

// The check of a target by its name; none for an unknown name.
std::optional<std::string> check(const QString& target, const QByteArray& data);

// Routes the application's log lines away while fuzzing (each input logs what it finds).
void silenceLogs();

}  // namespace velto::fuzz
