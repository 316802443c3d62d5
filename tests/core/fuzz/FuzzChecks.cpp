#include "FuzzChecks.h"

#include "core/activity/ActivityEvent.h"
#include "core/calendar/ICSParser.h"
#include "core/calendar/MeetingLink.h"
#include "core/mail/IMAPFramer.h"
#include "core/mail/IMAPResponse.h"
#include "core/mail/IMAPTokenizer.h"
#include "core/mail/MailMessage.h"
#include "core/mail/MailParser.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/ProtectedFile.h"
#include "core/settings/SettingsCoder.h"
#include "core/support/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

namespace velto::fuzz {

namespace {

using History = std::vector<ActivityEvent>;
using Store = JSONFileStore<History>;
using Kind = Store::LoadResult::Kind;

// The key of every sealed input: bytes 0x00..0x1f, as the sealed test fixtures use.
const DataCipher& key() {
    static const DataCipher cipher = [] {
        QByteArray bytes(DataCipher::keyLength, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i);
        return *DataCipher::create(bytes);
    }();
    return cipher;
}

// In memory where the system offers it: every save syncs its file to the disk.
const QString& folder() {
    static const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/velto-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

QByteArray readBack(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

void clearFolder() {
    QDir dir(folder());
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QFile::remove(dir.filePath(name));
}

QStringList entries() {
    return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::string text(const QString& s) { return s.toStdString(); }

// One load of a file holding `onDisk` by a store with or without the key.
std::optional<std::string> loadOnce(const QByteArray& onDisk, bool withKey) {
    clearFolder();
    const QString url = folder() + QStringLiteral("/activity-history.json");
    if (!writeFile(url, onDisk)) return "the input could not be written";
    const ManualClock clock(QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
    const std::optional<DataCipher> cipher = withKey ? std::optional<DataCipher>(key()) : std::nullopt;
    Store store(url, cipher, clock);
    const auto result = store.load();
    const bool sealed = DataCipher::isSealed(onDisk);
    const std::string where = withKey ? (sealed ? "sealed, with the key: " : "plain, with the key: ") : "no key: ";

    switch (result.kind) {
    case Kind::missing: return where + "an existing file loaded as missing";
    case Kind::locked: {
        if (!sealed) return where + "a plain file loaded as locked";
        if (withKey && key().open(onDisk)) return where + "data the key opens loaded as locked";
        if (readBack(url) != onDisk || entries() != QStringList{"activity-history.json"})
            return where + "locked data was moved or changed";
        if (store.save(History{})) return where + "a save replaced locked data";
        if (readBack(url) != onDisk) return where + "a refused save changed locked data";
        return std::nullopt;
    }
    case Kind::recovered: {
        if (!result.quarantinedAt) return where + "unusable content was not set aside";
        const QString expected = folder() + QStringLiteral("/activity-history.corrupt-1767225600.json");
        if (*result.quarantinedAt != expected) return where + "set aside as " + text(*result.quarantinedAt);
        if (readBack(expected) != onDisk) return where + "the set-aside copy differs from the file";
        if (entries() != QStringList{"activity-history.corrupt-1767225600.json"})
            return where + "the folder holds " + text(entries().join(','));
        if (sealed && (!withKey || !key().open(onDisk))) return where + "sealed data that does not open was set aside";
        // The store starts afresh: saving works again.
        if (!store.save(History{})) return where + "no save after setting the file aside";
        return std::nullopt;
    }
    case Kind::loaded: {
        if (!result.value) return where + "loaded without a value";
        if (sealed && !withKey) return where + "sealed data loaded without a key";
        // The value is what the bytes decode to, and saves and loads back equal.
        const QByteArray now = readBack(url);
        if (withKey && !DataCipher::isSealed(now)) return where + "a plain file was not sealed at load";
        if (!withKey && now != onDisk) return where + "a loaded file was changed";
        if (!store.save(*result.value)) return where + "the loaded value could not be saved";
        const auto again = Store(url, cipher, clock).load();
        if (again.kind != Kind::loaded || again.value != result.value) return where + "the saved value loads back different";
        if (entries() != QStringList{"activity-history.json"}) return where + "the folder holds " + text(entries().join(','));
        return std::nullopt;
    }
    }
    return where + "an unknown outcome";
}

}  // namespace

std::optional<std::string> checkSettingsCoder(const QByteArray& data) {
    const auto result = SettingsCoder::decode(data);
    if (result.settings.schemaVersion != AppSettings::currentSchemaVersion) return "not at the current schema";
    if (result.wasUnreadable) {
        if (!result.discardedKeys.empty()) return "unreadable, yet keys discarded";
        if (!(result.settings == AppSettings())) return "unreadable, yet not the defaults";
        Json parsed;
        try {
            parsed = json::parse(data);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (parsed.is_object()) return "a JSON object counted as unreadable";
        return std::nullopt;
    }
    const Json known = toJson(AppSettings());
    std::set<QString> seen;
    for (size_t i = 0; i < result.discardedKeys.size(); ++i) {
        const QString& k = result.discardedKeys[i];
        if (!known.contains(k.toStdString())) return "discarded a key that is no field: " + text(k);
        if (i > 0 && !(result.discardedKeys[i - 1] < k)) return "discarded keys out of order";
    }
    const QByteArray encoded = SettingsCoder::encode(result.settings);
    const auto back = SettingsCoder::decode(encoded);
    if (back.wasUnreadable || !back.discardedKeys.empty()) return "an encoded record does not decode cleanly";
    if (!(back.settings == result.settings)) return "an encoded record decodes different";
    return std::nullopt;
}

std::optional<std::string> checkJsonStore(const QByteArray& data) {
    if (auto broken = loadOnce(data, false)) return broken;
    if (auto broken = loadOnce(data, true)) return broken;
    if (!DataCipher::isSealed(data)) {
        const auto sealed = key().seal(data);
        if (!sealed) return "sealing failed";
        if (auto broken = loadOnce(*sealed, true)) return broken;
    }
    return std::nullopt;
}

std::optional<std::string> checkSealedFile(const QByteArray& data) {
    const bool sealed = DataCipher::isSealed(data);
    const auto opened = key().open(data);
    if (!sealed && (opened || opened.error() != CipherError::notSealed)) return "bytes without the magic did not fail as notSealed";
    if (sealed && !opened && opened.error() != CipherError::unreadable) return "a sealed buffer failed otherwise than unreadable";
    if (sealed && data.size() < DataCipher::overhead && opened) return "a buffer shorter than the overhead opened";
    if (opened) {
        if (opened->size() != data.size() - DataCipher::overhead) return "the plaintext has the wrong length";
        const auto again = key().seal(*opened);
        if (!again || key().open(*again) != *opened) return "the plaintext does not seal and open back";
    }

    clearFolder();
    const QString path = folder() + QStringLiteral("/image.png");
    if (!writeFile(path, data)) return "the input could not be written";
    if (DataCipher::isSealedFile(path) != sealed) return "isSealedFile disagrees with the bytes";
    for (const bool withKey : {false, true}) {
        const ProtectedFile file(withKey ? std::optional<DataCipher>(key()) : std::nullopt);
        const auto read = file.read(path);
        if (!sealed) {
            if (!read || !read->wasPlaintext || read->data != data) return "a plain file did not read back as it is";
        } else if (!withKey) {
            if (read || !read.error().is<ProtectedFileError>()) return "sealed data read without a key";
        } else if (bool(read) != bool(opened) || (read && read->data != *opened)) {
            return "the file read differs from opening its bytes";
        }
    }
    for (const bool withKey : {false, true}) {
        if (!writeFile(path, data)) return "the input could not be written";
        const ProtectedFile file(withKey ? std::optional<DataCipher>(key()) : std::nullopt);
        const bool written = bool(file.write("new", path));
        const bool mayReplace = !sealed || (withKey && opened);
        if (written != mayReplace) return mayReplace ? "a write that is allowed failed" : "a write replaced sealed data";
        const QByteArray now = readBack(path);
        if (!written && now != data) return "a refused write changed the file";
        if (written && (withKey ? key().open(now) != QByteArray("new") : now != "new")) return "the written file is wrong";
    }
    return std::nullopt;
}

std::optional<std::string> checkIcs(const QByteArray& data) {
    const QString text = QString::fromUtf8(data);
    const QDateTime from(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to = from.addSecs(120LL * 86400);
    ICSParser::Feed feed = ICSParser::parse(text);
    const QList<ICSOccurrence> listed = ICSParser::occurrences(feed, from, to);
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const ICSOccurrence& o = listed[i];
        if (!(o.end > from && o.start < to)) return "an occurrence outside the window was listed";
        if (i > 0 && listed[i - 1].start > o.start) return "occurrences out of order";
        if (o.title.isEmpty()) return "an occurrence without a title";
        (void)MeetingLinks::first({o.url, o.location, o.notes});
    }
    // Each zone the feed defines (the first few), used by an hourly series of its own: whatever
    // the block says, a wall time moves by less than a day, so every instance is listed near it.
    const QList<ICSParser::TimeZoneBlock> blocks = feed.timeZones;
    for (qsizetype b = 0; b < blocks.size() && b < 4; ++b) {
        ICSParser::RawEvent probe;
        probe.properties = {{QStringLiteral("UID"), {}, QStringLiteral("zone")},
                            {QStringLiteral("DTSTART"), {{QStringLiteral("TZID"), blocks[b].tzid}}, QStringLiteral("20240301T120000")},
                            {QStringLiteral("RRULE"), {}, QStringLiteral("FREQ=HOURLY;INTERVAL=7;COUNT=5")}};
        feed.events = {probe};
        const QList<ICSOccurrence> placed = ICSParser::occurrences(feed, from, to);
        const QDateTime wall(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
        if (placed.isEmpty()) return "an event in a zone the feed defines was not listed";
        for (const ICSOccurrence& o : placed)
            if (o.start <= wall.addDays(-1) || o.start >= wall.addSecs(28 * 3600).addDays(1))
                return "a zone the feed defines moved a wall time by a day or more";
    }
    const QString head = text.left(200);
    (void)ICSParser::timeZone(head);
    (void)ICSParser::parseDuration(head);
    (void)ICSParser::expand(head, from, QTimeZone("America/New_York"), from, to);
    return std::nullopt;
}

std::optional<std::string> checkMail(const QByteArray& data) {
    const ParsedMail mail = MailParser::parse(data);
    (void)MailParser::snippet(mail.text, 220);
    for (const MailLink& link : mail.links)
        if (!MailLink::isWebAddress(link.url)) return "an unchecked address got out: " + text(link.url);
    const MailMessage m = MailMessage::fromRaw(QUuid(), 1, data, false, std::nullopt, std::nullopt, QDateTime());
    if (m.subject.isEmpty()) return "a message listed without a subject";
    if (m.snippet.contains(QLatin1Char('\n'))) return "a preview of more than one line";
    if (m.code && m.code->size() < 4) return "a login code shorter than four characters";
    return std::nullopt;
}

std::optional<std::string> checkImap(const QByteArray& data) {
    if (data.isEmpty()) return std::nullopt;
    const qsizetype step = 1 + static_cast<unsigned char>(data[0]) % 64;
    const QByteArrayView stream = QByteArrayView(data).sliced(1);
    IMAPFramer framer;
    qsizetype taken = 0;
    for (qsizetype at = 0; at < stream.size(); at += step) {
        framer.feed(stream.sliced(at, std::min(step, stream.size() - at)));
        QByteArray response;
        IMAPFramer::Status status;
        while ((status = framer.next(response)) == IMAPFramer::Status::response) {
            if (!response.endsWith('\n')) return "a response that is not whole lines";
            taken += response.size();
            (void)IMAPTokenizer(response).values();
            if (const auto fetch = IMAPResponse::fetch(response); fetch && fetch->body && fetch->body->size() > response.size())
                return "a fetched body larger than its response";
            (void)IMAPResponse::list(response);
            (void)IMAPResponse::capabilities(response);
            (void)IMAPResponse::code(QStringLiteral("UIDVALIDITY"), response);
            (void)IMAPResponse::count(response, QStringLiteral("EXISTS"));
        }
        if (status == IMAPFramer::Status::overflow) break;
    }
    if (taken > stream.size()) return "the framer handed out more bytes than it was fed";
    (void)IMAPResponse::fetch(data);
    (void)IMAPFramer::literalLength(data);
    return std::nullopt;
}

std::optional<std::string> check(const QString& target, const QByteArray& data) {
    if (target == QLatin1String(kSettingsCoder)) return checkSettingsCoder(data);
    if (target == QLatin1String(kJsonStore)) return checkJsonStore(data);
    if (target == QLatin1String(kSealedFile)) return checkSealedFile(data);
    if (target == QLatin1String(kIcs)) return checkIcs(data);
    if (target == QLatin1String(kMail)) return checkMail(data);
    if (target == QLatin1String(kImap)) return checkImap(data);
    return std::nullopt;
}

void prepareProcess() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

}  // namespace velto::fuzz
