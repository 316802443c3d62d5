#include "core/settings/SettingsCoder.h"

#include <exception>

namespace velto {

namespace {
std::optional<AppSettings> tryDecode(const Json& object) {
    try {
        return json::decode<AppSettings>(object);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
}  // namespace

QByteArray SettingsCoder::encode(const AppSettings& settings) {
    return QByteArray::fromStdString(json::dumpPretty(toJson(settings)));
}

SettingsCoder::DecodeResult SettingsCoder::decode(const QByteArray& data) {
    DecodeResult result;
    Json file;
    try {
        file = json::parse(data);
    } catch (const std::exception&) {
        result.wasUnreadable = true;
        return result;
    }
    if (!file.is_object()) {
        result.wasUnreadable = true;
        return result;
    }

    // The defaults in stored form: every known key with a valid value. Entries of the file
    // under other keys are dropped without a word and vanish at the next save.
    const Json defaults = toJson(AppSettings());
    Json merged = defaults;
    for (auto it = file.begin(); it != file.end(); ++it)
        if (defaults.contains(it.key())) merged[it.key()] = it.value();

    if (auto whole = tryDecode(merged)) {
        result.settings = migrated(std::move(*whole));
        return result;
    }

    // Key by key, in ascending key order (the object's own order): each value is tried on top
    // of those kept so far, and one that fails keeps its default and is reported.
    Json working = defaults;
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (!defaults.contains(it.key())) continue;
        Json candidate = working;
        candidate[it.key()] = it.value();
        if (tryDecode(candidate)) working = std::move(candidate);
        else result.discardedKeys.push_back(QString::fromStdString(it.key()));
    }
    result.settings = migrated(tryDecode(working).value_or(AppSettings()));
    return result;
}

AppSettings SettingsCoder::migrated(AppSettings s) {
    const std::int64_t v = s.schemaVersion;
    if (v <= 1 && s.accent == AccentChoice::yellow) s.accent = AccentChoice::silver;
    if (v <= 2 && s.hiddenHomeCards.empty()) s.hiddenHomeCards = AppSettings::defaultHiddenHomeCards();
    if (v <= 3 && s.hoverBehavior == HoverBehavior::preview) s.hoverBehavior = HoverBehavior::expand;
    if (v <= 4) s.volumeHUDShowsAutomaticChanges = true;
    s.schemaVersion = AppSettings::currentSchemaVersion;
    return s;
}

}  // namespace velto
