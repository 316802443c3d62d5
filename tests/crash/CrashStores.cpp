#include "crash/CrashStores.h"

#include "core/activity/ActivityCenter.h"
#include "core/persistence/AppPaths.h"
#include "core/persistence/AtomicFile.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/ProtectedFile.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cstring>

namespace velto::crash {

namespace {

// A record of the size stores reach: from a few hundred bytes to 150 KB, so that kills
// land in the middle of writes as well as between them.
struct Record {
    qint64 version = 0;
    std::string payload;
};

std::string payloadFor(qint64 version, char salt) {
    std::uint64_t state = std::uint64_t(version) * 0x9E3779B97F4A7C15ull + std::uint64_t(salt);
    state ^= state >> 29;
    const size_t size = 200 + size_t(state % 150'000);
    std::string text(size, ' ');
    for (size_t i = 0; i < size; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        text[i] = char('a' + (state >> 60));
    }
    return text;
}

Json toJson(const Record& r) { return {{"payload", r.payload}, {"version", r.version}}; }
void fromJson(const Json& j, Record& r) {
    r.version = json::field<qint64>(j, "version");
    r.payload = json::field<std::string>(j, "payload");
}

using RecordStore = JSONFileStore<Record>;

QString pathOf(const QString& folder, StoreId id) {
    switch (id) {
    case StoreId::settings: return folder + "/settings.json";
    case StoreId::plainStore: return folder + "/timers.json";
    case StoreId::sealedStore: return folder + "/notes.json";
    case StoreId::activity: return folder + "/activity-history.json";
    case StoreId::sealedImage: return folder + "/Clipboard/images/image.png";
    }
    return {};
}

char saltOf(StoreId id) { return char('A' + int(id)); }

QByteArray imageFor(qint64 version) {
    QByteArray bytes(sizeof version, Qt::Uninitialized);
    std::memcpy(bytes.data(), &version, sizeof version);
    return bytes + QByteArray::fromStdString(payloadFor(version, saltOf(StoreId::sealedImage)));
}

QString activityTitle(qint64 version) { return QStringLiteral("v%1").arg(version); }

Observation torn(QString detail) { return {Observation::State::torn, 0, std::move(detail)}; }
Observation intact(qint64 version) { return {Observation::State::intact, version, {}}; }

Observation observeRecord(const QString& path, std::optional<DataCipher> cipher, char salt) {
    RecordStore store(path, std::move(cipher), Clock::system());
    auto loaded = store.load();
    if (loaded.kind == RecordStore::LoadResult::Kind::missing) return {};
    if (!loaded.value) return torn(loaded.issue("store").value_or("not loaded"));
    if (loaded.value->payload != payloadFor(loaded.value->version, salt))
        return torn(QStringLiteral("content of another version"));
    return intact(loaded.value->version);
}

}  // namespace

const char* nameOf(StoreId id) {
    switch (id) {
    case StoreId::settings: return "settings";
    case StoreId::plainStore: return "plain store";
    case StoreId::sealedStore: return "sealed store";
    case StoreId::activity: return "activity history";
    case StoreId::sealedImage: return "sealed image";
    }
    return "?";
}

DataCipher harnessKey() {
    QByteArray key(DataCipher::keyLength, Qt::Uninitialized);
    for (int i = 0; i < key.size(); ++i) key[i] = char(0xA0 + i);
    return *DataCipher::create(key);
}

struct Writer::Stores {
    explicit Stores(const QString& folder)
        : folder(folder),
          settings(pathOf(folder, StoreId::settings), 0.3, clock),
          plain(pathOf(folder, StoreId::plainStore), std::nullopt, clock),
          sealed(pathOf(folder, StoreId::sealedStore), harnessKey(), clock),
          activity(ActivityCenter::Store(pathOf(folder, StoreId::activity), harnessKey(), clock), 3650, clock),
          image(harnessKey()) {
        plain.load();
        sealed.load();
    }
    QString folder;
    ManualClock clock;
    SettingsStore settings;
    RecordStore plain;
    RecordStore sealed;
    ActivityCenter activity;
    ProtectedFile image;
};

Writer::Writer(const QString& folder) {
    // What the application's start-up does first.
    AppPaths(folder, folder + "/caches", folder + "/tmp").ensureExists();
    m_stores = std::make_unique<Stores>(folder);
}

Writer::~Writer() = default;

bool Writer::save(StoreId id, qint64 version) {
    Stores& s = *m_stores;
    switch (id) {
    case StoreId::settings:
        s.settings.update([version](AppSettings& a) { a.eventAlertMinutes = version; });
        s.settings.flush();
        return true;
    case StoreId::plainStore: return bool(s.plain.save({version, payloadFor(version, saltOf(id))}));
    case StoreId::sealedStore: return bool(s.sealed.save({version, payloadFor(version, saltOf(id))}));
    case StoreId::activity:
        s.activity.post(ActivityEvent::make(s.clock, "checkmark", activityTitle(version), FeedbackStyle::success,
                                            QString::fromStdString(payloadFor(version, saltOf(id)).substr(0, 2000))));
        s.activity.flush();
        return true;
    case StoreId::sealedImage: return bool(s.image.write(imageFor(version), pathOf(s.folder, id)));
    }
    return false;
}

Observation observe(const QString& folder, StoreId id) {
    const QString path = pathOf(folder, id);
    switch (id) {
    case StoreId::settings: {
        if (!QFileInfo::exists(path)) return {};
        ManualClock clock;
        SettingsStore store(path, 0.3, clock);
        if (store.loadIssue()) return torn(*store.loadIssue());
        return intact(store.settings().eventAlertMinutes);
    }
    case StoreId::plainStore: return observeRecord(path, std::nullopt, saltOf(id));
    case StoreId::sealedStore: return observeRecord(path, harnessKey(), saltOf(id));
    case StoreId::activity: {
        ActivityCenter::Store store(path, harnessKey(), Clock::system());
        auto loaded = store.load();
        if (loaded.kind == ActivityCenter::Store::LoadResult::Kind::missing) return {};
        if (!loaded.value || loaded.value->empty()) return torn(loaded.issue("history").value_or("empty history"));
        const ActivityEvent& newest = loaded.value->front();
        bool ok = false;
        const qint64 version = newest.title.mid(1).toLongLong(&ok);
        if (!ok || newest.source != QString::fromStdString(payloadFor(version, saltOf(id)).substr(0, 2000)))
            return torn(QStringLiteral("newest event is not a complete version"));
        return intact(version);
    }
    case StoreId::sealedImage: {
        const auto read = ProtectedFile(harnessKey()).read(path);
        if (!read) {
            if (DataFileReader::isMissing(read.error())) return {};
            return torn(read.error().description());
        }
        qint64 version = 0;
        if (read->wasPlaintext || read->data.size() < qsizetype(sizeof version)) return torn("not sealed");
        std::memcpy(&version, read->data.constData(), sizeof version);
        if (read->data != imageFor(version)) return torn("content of another version");
        return intact(version);
    }
    }
    return {};
}

int leftoversIn(const QString& folder) {
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (AtomicFile::isLeftover(QFile::encodeName(it.fileName()))) ++count;
    }
    return count;
}

}  // namespace velto::crash
