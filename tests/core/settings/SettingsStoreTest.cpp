#include "core/settings/SettingsCoder.h"
#include "core/settings/SettingsStore.h"
#include "SortedKeys.h"
#include "core/persistence/DataFileReader.h"
#include "support/ObeyFilePermissions.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <map>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velto;
using test::ScratchDir;

namespace {

constexpr double kDelay = 0.3;

QByteArray fixtureBytes(const QString& name) { return test::readAll(test::fixture("settings/" + name)); }

struct Fixture {
    ScratchDir dir;
    ManualClock clock;
    QString path = dir.file("support/settings.json");

    void place(const QString& fixtureName) { test::writeAll(path, fixtureBytes(fixtureName)); }
    std::unique_ptr<SettingsStore> open() { return std::make_unique<SettingsStore>(path, kDelay, clock); }
    bool exists() const { return QFileInfo::exists(path); }
    Json written() const { return json::parse(test::readAll(path)); }
};

}  // namespace

TEST(SettingsStore, FreshStoreWritesTheSortedDefaultFileOnlyWhenSaved) {
    Fixture f;
    auto store = f.open();
    EXPECT_EQ(store->settings(), AppSettings());
    EXPECT_FALSE(store->loadIssue());
    f.clock.advance(5);
    EXPECT_FALSE(f.exists());

    store->flush();
    const QByteArray text = test::readAll(f.path);
    EXPECT_EQ(text, fixtureBytes("defaults.json").trimmed());
    const auto ordered = nlohmann::ordered_json::parse(text.toStdString());
    EXPECT_EQ(ordered.size(), 77u);
    EXPECT_EQ(test::unsortedKey(ordered), "");
    EXPECT_EQ(ordered["schemaVersion"], 5);
}

TEST(SettingsStore, OlderSchemaLoadsMigratedAndReachesTheDiskAtTheNextSave) {
    Fixture f;
    f.place("schema-1.json");
    auto store = f.open();
    EXPECT_FALSE(store->loadIssue());
    EXPECT_EQ(store->settings().schemaVersion, 5);
    EXPECT_EQ(store->settings().accent, AccentChoice::silver);
    EXPECT_EQ(store->settings().hoverBehavior, HoverBehavior::expand);
    EXPECT_EQ(store->settings().hiddenHomeCards, AppSettings::defaultHiddenHomeCards());
    EXPECT_EQ(store->settings().panelSize, PanelSize::large);
    EXPECT_EQ(test::readAll(f.path), fixtureBytes("schema-1.json"));

    store->flush();
    EXPECT_EQ(f.written()["schemaVersion"], 5);
    EXPECT_EQ(f.written().size(), 77u);
    EXPECT_EQ(json::decode<AppSettings>(f.written()), store->settings());
}

TEST(SettingsStore, BrokenValuesAreResetAndNamedUnknownKeysDropped) {
    Fixture f;
    f.place("broken-and-unknown.json");
    test::LogCapture log;
    auto store = f.open();
    EXPECT_EQ(store->loadIssue(), "Algumas preferências inválidas foram restauradas para o padrão.");
    EXPECT_EQ(log.count("Campos inválidos descartados: clipboardMaxItems, closeDelay, hapticFeedback, radialRings, "
                        "searchHotKey, theme, toggleHotKey"),
              1);
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().category, "app.veltodeck.VeltoDeck.settings");
    EXPECT_EQ(store->settings().panelSize, PanelSize::large);
    EXPECT_EQ(store->settings().accent, AccentChoice::pink);
    EXPECT_EQ(store->settings().theme, ThemePreference::dark);
    EXPECT_DOUBLE_EQ(store->settings().closeDelay, 0.5);

    store->flush();
    const Json written = f.written();
    EXPECT_EQ(written.size(), 77u);
    EXPECT_FALSE(written.contains("themee"));
    EXPECT_EQ(written["panelSize"], "large");
    EXPECT_EQ(written["theme"], "dark");
}

TEST(SettingsStore, UnparsableFileIsSetAsideAndDefaultsWritten) {
    Fixture f;
    f.place("not-json.json");
    test::LogCapture log;
    auto store = f.open();
    const QString aside = QStringLiteral("settings.corrupt-%1.json").arg(f.clock.now().toSecsSinceEpoch());
    EXPECT_EQ(store->loadIssue(), "As configurações salvas estavam corrompidas e foram restauradas para o padrão."
                                  " Cópia preservada em " + aside + ".");
    EXPECT_TRUE(log.contains("Configurações ilegíveis; arquivo isolado e padrões restaurados."));
    EXPECT_EQ(store->settings(), AppSettings());
    EXPECT_EQ(test::readAll(f.dir.file("support/" + aside)), fixtureBytes("not-json.json"));
    EXPECT_FALSE(f.exists());

    store->flush();
    EXPECT_EQ(test::readAll(f.path), fixtureBytes("defaults.json").trimmed());
}

TEST(SettingsStore, AFileThatCannotBeSetAsideIsNeverOverwritten) {
    Fixture f;
    f.place("not-json.json");
    // Every free name for the set-aside copy is taken, so the move fails.
    const qint64 now = f.clock.now().toSecsSinceEpoch();
    for (int n = 1; n <= 100; ++n)
        test::writeAll(f.dir.file(QStringLiteral("support/settings.corrupt-%1%2.json")
                                      .arg(now)
                                      .arg(n > 1 ? QStringLiteral("-%1").arg(n) : QString())),
                       "taken");
    auto store = f.open();
    EXPECT_EQ(store->loadIssue(), "As configurações salvas estavam corrompidas e foram restauradas para o padrão."
                                  " As alterações não serão salvas nesta sessão para não sobrescrever o arquivo.");
    EXPECT_FALSE(store->isSavingEnabled());
    store->update([](AppSettings& s) { s.theme = ThemePreference::light; });
    f.clock.advance(1);
    store->flush();
    EXPECT_EQ(test::readAll(f.path), fixtureBytes("not-json.json"));
    EXPECT_EQ(store->settings().theme, ThemePreference::light);
}

// A settings file that cannot be read, or that the reader refuses, is left exactly as it is, named
// in the notice, and never replaced in this session; a normal file put there later loads.
TEST(SettingsStore, AnUnreadableOrRefusedFileIsLeftInPlaceAndNeverOverwritten) {
    const QString head = "Não foi possível ler as configurações salvas. ";
    const QString tail = " As alterações não serão salvas nesta sessão para não sobrescrever o arquivo.";
    const std::map<test::OddFile, QString> notices = {
        {test::OddFile::pipe, head + "settings.json não é um arquivo comum (é um pipe nomeado) e não foi aberto." + tail},
        {test::OddFile::socket, head + "settings.json não é um arquivo comum (é um socket) e não foi aberto." + tail},
        {test::OddFile::deviceLink,
         head + "settings.json não é um arquivo comum (é um dispositivo de caracteres) e não foi aberto." + tail},
        {test::OddFile::folder, head + "settings.json não é um arquivo comum (é uma pasta) e não foi aberto." + tail},
        {test::OddFile::oversized,
         head + "settings.json tem 256 MB, acima do limite de 256 MB para arquivos de dados, e não foi lido." + tail},
        {test::OddFile::unreadable, head + "settings.json: Permission denied." + tail},
    };
    for (const auto kind : test::allOddFiles()) {
        SCOPED_TRACE(test::oddFileName(kind));
        Fixture f;
        ASSERT_TRUE(AtomicFile::makeFolder(f.dir.file("support")));
        test::makeOddFile(kind, f.path, DataFileReader::defaultSizeLimit);
        const QString before = test::fingerprint(f.path);

        test::LogCapture log;
        std::unique_ptr<SettingsStore> store;
        {
            test::ObeyFilePermissions obey;
            store = f.open();
            EXPECT_EQ(store->loadIssue(), notices.at(kind));
            EXPECT_FALSE(store->isSavingEnabled());
            EXPECT_EQ(log.count("Falha ao ler configurações: "), 1);
            EXPECT_EQ(store->settings(), AppSettings());

            store->update([](AppSettings& s) { s.panelSize = PanelSize::compact; });
            f.clock.advance(1);
            store->flush();
            store.reset();
        }
        EXPECT_EQ(test::fingerprint(f.path), before);
        EXPECT_FALSE(log.contains("Falha ao salvar configurações"));
        // Nothing was set aside either: the folder holds the unread entry alone.
        EXPECT_EQ(test::entriesIn(f.dir.file("support")), QStringList{"settings.json"});

        ASSERT_EQ(::chmod(QFile::encodeName(f.path).constData(), 0700), 0);
        if (kind == test::OddFile::folder) ASSERT_TRUE(QDir(f.path).removeRecursively());
        else ASSERT_TRUE(QFile::remove(f.path));
        test::writeAll(f.path, R"({"panelSize": "large"})");
        store = f.open();
        EXPECT_EQ(store->loadIssue(), std::nullopt);
        EXPECT_EQ(store->settings().panelSize, PanelSize::large);
    }
}

TEST(SettingsStore, ImportNeverWaitsOnAPipeNorLoadsAHugeFile) {
    Fixture f;
    auto store = f.open();
    const AppSettings before = store->settings();
    for (const auto kind : {test::OddFile::pipe, test::OddFile::deviceLink, test::OddFile::oversized}) {
        SCOPED_TRACE(test::oddFileName(kind));
        const QString path = f.dir.file(QStringLiteral("import-%1.json").arg(test::oddFileName(kind)));
        test::makeOddFile(kind, path, DataFileReader::defaultSizeLimit);
        const auto imported = store->importSettings(path);
        ASSERT_FALSE(imported);
        ASSERT_TRUE(std::holds_alternative<RefusedFile>(imported.error()));
        EXPECT_TRUE(SettingsStore::description(imported.error()).startsWith(QFileInfo(path).fileName()));
        EXPECT_EQ(store->settings(), before);
    }
}

TEST(SettingsStore, ABurstOfChangesEndsInOneWriteAfterTheLast) {
    Fixture f;
    auto store = f.open();
    for (int i = 1; i <= 10; ++i) {
        store->update([i](AppSettings& s) { s.clipboardMaxItems = 100 + i; });
        f.clock.advance(0.025);
    }
    EXPECT_FALSE(f.exists());
    f.clock.advance(kDelay - 0.025 - 0.01);
    EXPECT_FALSE(f.exists());
    f.clock.advance(0.02);
    ASSERT_TRUE(f.exists());
    EXPECT_EQ(f.written()["clipboardMaxItems"], 110);

    // That was the only write: removed, the file does not come back.
    QFile::remove(f.path);
    f.clock.advance(10);
    EXPECT_FALSE(f.exists());
    EXPECT_EQ(f.clock.pendingCount(), 0);
}

TEST(SettingsStore, FlushWritesAtOnceAndAStoreGoneWritesNothing) {
    Fixture f;
    auto store = f.open();
    store->update([](AppSettings& s) { s.mailSound = true; });
    store->flush();
    EXPECT_EQ(f.written()["mailSound"], true);
    EXPECT_EQ(f.clock.pendingCount(), 0);

    store->update([](AppSettings& s) { s.mailSound = false; });
    store.reset();
    f.clock.advance(1);
    EXPECT_EQ(f.written()["mailSound"], true);
}

TEST(SettingsStore, ObserversSeeOldAndNewAndNothingForAnEqualValue) {
    Fixture f;
    auto store = f.open();
    QSignalSpy changed(store.get(), &SettingsStore::settingsChanged);
    std::vector<std::pair<double, double>> seen;
    const QUuid token = store->observe([&](const AppSettings& o, const AppSettings& n) {
        seen.emplace_back(o.hoverDelay, n.hoverDelay);
    });
    EXPECT_TRUE(seen.empty());

    store->update([](AppSettings& s) { s.hoverDelay = 0.4; });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(0.12, 0.4));
    EXPECT_EQ(changed.count(), 1);
    store->flush();

    // Setting a value to itself notifies nobody and schedules no save.
    store->update([](AppSettings& s) { s.hoverDelay = 0.4; });
    store->replace(store->settings());
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.clock.pendingCount(), 0);

    // A late observer hears only later changes; a removed one hears nothing.
    int late = 0;
    store->observe([&](const AppSettings&, const AppSettings&) { ++late; });
    store->removeObserver(token);
    store->removeObserver(QUuid::createUuid());
    store->update([](AppSettings& s) { s.hoverDelay = 0.2; });
    EXPECT_EQ(late, 1);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(SettingsStore, AnObserverMayChangeTheSettingsAgain) {
    Fixture f;
    auto store = f.open();
    std::vector<std::pair<bool, bool>> onboarding;
    store->observe([&](const AppSettings& o, const AppSettings& n) {
        onboarding.emplace_back(o.hasCompletedOnboarding, n.hasCompletedOnboarding);
        if (n.hasCompletedOnboarding) store->update([](AppSettings& s) { s.showMenuBarIcon = false; });
    });
    store->update([](AppSettings& s) { s.hasCompletedOnboarding = true; });
    EXPECT_FALSE(store->settings().showMenuBarIcon);
    // The nested change is seen too, and the nested update of the second call changes nothing.
    EXPECT_EQ(onboarding.size(), 2u);
}

TEST(SettingsStore, ResetKeepsTheFirstRunFlag) {
    Fixture f;
    auto store = f.open();
    store->update([](AppSettings& s) {
        s.hasCompletedOnboarding = true;
        s.theme = ThemePreference::light;
        s.moduleOrder = {"shelf"};
    });
    std::optional<std::pair<AppSettings, AppSettings>> seen;
    store->observe([&](const AppSettings& o, const AppSettings& n) { seen.emplace(o, n); });
    store->resetToDefaults();
    AppSettings expected;
    expected.hasCompletedOnboarding = true;
    EXPECT_EQ(store->settings(), expected);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->first.theme, ThemePreference::light);
    EXPECT_EQ(seen->second, expected);
}

TEST(SettingsStore, ExportThenImportGivesAnEqualRecord) {
    Fixture f;
    auto source = f.open();
    source->replace(SettingsCoder::decode(fixtureBytes("every-field.json")).settings);
    const QString exported = f.dir.file("exports/deep/VeltoDeck-configuracoes.json");
    ASSERT_TRUE(source->exportTo(exported));
    EXPECT_EQ(test::readAll(exported), SettingsCoder::encode(source->settings()));

    Fixture g;
    auto target = g.open();
    ASSERT_FALSE(target->settings().hasCompletedOnboarding);
    auto discarded = target->importSettings(exported);
    ASSERT_TRUE(discarded);
    EXPECT_TRUE(discarded->empty());
    AppSettings expected = source->settings();
    expected.hasCompletedOnboarding = false;  // the importing side keeps its own flag
    EXPECT_EQ(target->settings(), expected);
    EXPECT_FALSE(target->loadIssue());
    EXPECT_TRUE(QFileInfo::exists(exported));

    // And the other way round: a file without onboarding never brings the first run back.
    ASSERT_TRUE(target->exportTo(exported));
    ASSERT_TRUE(source->importSettings(exported));
    EXPECT_TRUE(source->settings().hasCompletedOnboarding);
}

TEST(SettingsStore, ImportReportsBadKeysAndRefusesWhatIsNoSettingsFile) {
    Fixture f;
    auto store = f.open();
    const QString partial = f.dir.file("partial.json");
    test::writeAll(partial, R"({"theme": 3, "accent": "blue", "radialSize": "huge", "unknown": 1})");
    auto discarded = store->importSettings(partial);
    ASSERT_TRUE(discarded);
    EXPECT_EQ(*discarded, (std::vector<QString>{"radialSize", "theme"}));
    EXPECT_EQ(store->settings().accent, AccentChoice::blue);

    const AppSettings before = store->settings();
    const QString picture = f.dir.file("photo.png");
    test::writeAll(picture, QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"));
    auto refused = store->importSettings(picture);
    ASSERT_FALSE(refused);
    EXPECT_EQ(SettingsStore::description(refused.error()), "O arquivo não contém configurações válidas do Velto Deck.");
    EXPECT_EQ(store->settings(), before);
    EXPECT_TRUE(QFileInfo::exists(picture));

    auto missing = store->importSettings(f.dir.file("nowhere.json"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(std::holds_alternative<FileError>(missing.error()));
    EXPECT_EQ(store->settings(), before);
}

TEST(SettingsStore, AnImportCannotSendTheCapturesWhereOtherUsersWrite) {
    Fixture f;
    auto store = f.open();
    store->update([&](AppSettings& s) { s.capturesFolderPath = f.dir.file("Minhas capturas"); });
    struct Case {
        QString folder;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"/tmp", "A pasta das capturas “/tmp” foi recusada: outros usuários podem gravar nela."},
        {"/tmp/capturas", "A pasta das capturas “/tmp/capturas” foi recusada: outros usuários podem criá-la antes."},
        {f.dir.file("Outra pasta"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const AppSettings before = store->settings();
        const QString file = f.dir.file("import.json");
        test::writeAll(file, QByteArray::fromStdString(
                                 Json{{"capturesFolderPath", c.folder.toStdString()}, {"closeDelay", 1.7}}.dump()));
        auto read = SettingsStore::readImport(file);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->refusedCapturesFolder, c.refusal);
        store->applyImport(std::move(*read));
        // The rest of the file applies; a refused folder leaves the current one.
        EXPECT_EQ(store->settings().closeDelay, 1.7);
        EXPECT_EQ(store->settings().capturesFolderPath, c.refusal ? before.capturesFolderPath : c.folder);
    }
}

TEST(SettingsStore, AFailedSaveIsLoggedAndTheRecordKept) {
    ScratchDir dir;
    ManualClock clock;
    test::writeAll(dir.file("blocker"), "x");
    SettingsStore store(dir.file("blocker/settings.json"), kDelay, clock);
    test::LogCapture log;
    store.update([](AppSettings& s) { s.studioMode = false; });
    clock.advance(kDelay);
    EXPECT_EQ(log.count("Falha ao salvar configurações: "), 1);
    EXPECT_FALSE(store.settings().studioMode);
    EXPECT_FALSE(store.exportTo(dir.file("blocker/export.json")));
}
