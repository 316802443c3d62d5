#pragma once

#include "core/settings/AppSettings.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace velto {

// Turns the settings record into the bytes of settings.json and back. Reading is tolerant: a
// file edited by hand, damaged in one value or written by an older version still gives a whole
// record, keeps every usable value and names the keys it had to drop.
class SettingsCoder {
public:
    struct DecodeResult {
        // The file's usable values over the defaults, migrated to the current schema.
        AppSettings settings;
        // Keys whose values could not be used, ascending; empty when everything decoded.
        std::vector<QString> discardedKeys;
        // True only when the data is not a JSON object at all.
        bool wasUnreadable = false;
    };

    // Pretty-printed JSON object with the keys of every object sorted, "/" escaped.
    static QByteArray encode(const AppSettings& settings);
    // Never fails: problems are reported in the result.
    static DecodeResult decode(const QByteArray& data);

private:
    static AppSettings migrated(AppSettings settings);
};

}  // namespace velto
