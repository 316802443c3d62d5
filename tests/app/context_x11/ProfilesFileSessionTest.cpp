// profiles.json at start-up: the real `velto` on machines of its own (a private HOME and XDG
// folders), sealing a plain file in the one stored form, setting an unreadable one aside and
// leaving one sealed under another key alone; and the panel's storage warning naming it.

#include "core/context/ProfileStore.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JsonCoding.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsStore.h"
#include "platform/linux/KeychainSecretStore.h"
#include "support/RunningApp.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "system/security/KeychainKeyStore.h"
#include "ui/panel/StorageIssuesButton.h"

#include <QMenu>
#include <QTest>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace velto;
using velto::test::Machine;
using velto::test::VeltoRun;

namespace {

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// What a user's file may look like: spaced out, keys in any order, a date with an offset, the
// earlier name of a tool, a key the record does not have.
const QByteArray handWritten = R"({
  "usage": {"apps": {"org.inkscape.Inkscape": [
      {"path": ["Arquivo", "Exportar/PNG"], "lastUsed": "2026-03-02T11:30:05+02:00", "count": 4},
      {"path": ["Editar", "Copiar"], "lastUsed": "2026-03-02T09:00:00Z", "count": 1}]}},
  "custom": [{"name": "Editor de texto", "id": "custom.org.gnome.TextEditor", "isBuiltIn": false,
              "bundleIDs": ["org.gnome.TextEditor"], "widgets": [], "pinned": ["t:finderActions"],
              "note": "ignored",
              "sections": [{"title": "Velto Deck", "id": "Velto Deck", "items": [
                 {"title": "Ações", "symbol": "wand.and.stars", "id": "t:finderActions",
                  "action": {"tool": {"_0": "recipes"}}}]}]}]
})";

const QByteArray storedForm =
    R"({"custom":[{"bundleIDs":["org.gnome.TextEditor"],"id":"custom.org.gnome.TextEditor","isBuiltIn":false,)"
    R"("name":"Editor de texto","pinned":["t:finderActions"],"sections":[{"id":"Velto Deck","items":[{"action":)"
    R"({"tool":{"_0":"finderActions"}},"id":"t:finderActions","symbol":"wand.and.stars","title":"Ações"}],)"
    R"("title":"Velto Deck"}],"widgets":[]}],"usage":{"apps":{"org.inkscape.Inkscape":[{"count":4,)"
    R"("lastUsed":"2026-03-02T09:30:05Z","path":["Arquivo","Exportar\/PNG"]},{"count":1,)"
    R"("lastUsed":"2026-03-02T09:00:00Z","path":["Editar","Copiar"]}]}}})";

}  // namespace

// With the keyring's key, a plain file is sealed at start-up, written in the one stored form:
// compact, keys sorted, whole-second UTC dates, the tool by its current name.
TEST(ProfilesFile, APlainFileIsSealedAtStartInTheStoredForm) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    const QString file = machine.support() + "/profiles.json";
    test::writeAll(file, handWritten);
    {
        VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.log().contains("Arquivo convertido para criptografado: profiles.json")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
    }
    KeychainSecretStore keyring;
    const auto key = keyring.read(KeychainKeyStore::service, KeychainKeyStore::account);
    ASSERT_TRUE(key && *key);
    const QByteArray bytes = test::readAll(file);
    ASSERT_TRUE(DataCipher::isSealed(bytes));
    EXPECT_FALSE(bytes.contains("Editor de texto"));
    EXPECT_EQ(DataCipher::create(**key)->open(bytes).value(), storedForm);
    EXPECT_EQ(filesIn(machine.support()).filter("profiles"), QStringList{"profiles.json"});
}

TEST(ProfilesFile, AnUnreadableFileIsSetAsideByTheSecondAndNothingTakesItsPlace) {
    Machine machine;
    const QString file = machine.support() + "/profiles.json";
    const QByteArray broken = R"({"custom":[],"usage":{"apps":{"x":[{"count":1,"lastUsed":"ontem","path":["A"]}]}}})";
    test::writeAll(file, broken);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    {
        VeltoRun velto(machine, {}, machine.withoutSecretService());
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_EQ(velto.log().count("Arquivo de dados ilegível (profiles.json): "), 1) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
    }
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const QStringList profiles = filesIn(machine.support()).filter("profiles");
    ASSERT_EQ(profiles.size(), 1) << profiles.join(' ').toStdString();
    const auto name = QRegularExpression("^profiles\\.corrupt-(\\d+)\\.json$").match(profiles[0]);
    ASSERT_TRUE(name.hasMatch()) << profiles[0].toStdString();
    EXPECT_GE(name.captured(1).toLongLong(), before);
    EXPECT_LE(name.captured(1).toLongLong(), after);
    EXPECT_EQ(test::readAll(machine.support() + "/" + profiles[0]), broken);
}

TEST(ProfilesFile, AFileSealedUnderAnotherKeyIsLeftAsItIs) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    const QString file = machine.support() + "/profiles.json";
    const QByteArray sealed =
        DataCipher::create(*DataCipher::generateKeyData())->seal(R"({"custom":[],"usage":{"apps":{}}})").value();
    test::writeAll(file, sealed);
    {
        VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.log().contains("Arquivo criptografado com outra chave: profiles.json")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate());
    }
    EXPECT_EQ(test::readAll(file), sealed);
    EXPECT_EQ(filesIn(machine.support()).filter("profiles"), QStringList{"profiles.json"});
}

// In the application's own process: the store starts empty and the panel's warning says why.
TEST(ProfilesFile, TheStoreStartsEmptyAndThePanelsWarningNamesTheProfiles) {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Velto Deck";
    QDir(support).removeRecursively();
    test::writeAll(support + "/profiles.json", R"({"custom":[]})");
    test::RunningApp app;
    ProfileStore& profiles = app.services().profiles();
    EXPECT_TRUE(profiles.custom().empty());
    EXPECT_TRUE(profiles.usage().apps.empty());
    ASSERT_TRUE(profiles.loadIssue());
    EXPECT_TRUE(profiles.loadIssue()->startsWith("Perfis: os dados salvos estavam ilegíveis e foram isolados em profiles.corrupt-"))
        << profiles.loadIssue()->toStdString();
    EXPECT_FALSE(QFileInfo::exists(support + "/profiles.json"));

    app.services().commands().openModule("home");
    StorageIssuesButton* warning = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (warning = app.find<StorageIssuesButton>()) != nullptr; }, 8000));
    EXPECT_TRUE(warning->currentMessages().contains(*profiles.loadIssue())) << warning->currentMessages().join('\n').toStdString();
    EXPECT_TRUE(warning->isVisible());

    // Its menu lists the profiles' problem, in both palettes.
    for (const bool dark : {true, false}) {
        app.services().settings().update(
            [dark](AppSettings& s) { s.theme = dark ? ThemePreference::dark : ThemePreference::light; });
        QTest::qWait(150);
        QMenu* menu = warning->menu();
        ASSERT_NE(menu, nullptr);
        QStringList entries;
        for (QAction* a : menu->actions()) entries << a->text();
        EXPECT_TRUE(entries.filter("Perfis: ").size() == 1) << entries.join('\n').toStdString();
        menu->popup(warning->mapToGlobal(QPoint(0, warning->height())));
        ASSERT_TRUE(test::waitFor([&] { return menu->isVisible(); }));
        QTest::qWait(300);
        const QImage shot = test::screenshot("context_x11", dark ? "profiles-warning-dark" : "profiles-warning-light");
        EXPECT_FALSE(shot.isNull());
        menu->hide();
        QTest::qWait(100);
    }
}
