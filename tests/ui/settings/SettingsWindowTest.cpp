#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemoryKeyMap.h"
#include "platform/memory/MemorySoundPlayer.h"
#include "support/FakeModule.h"
#include "support/TestEnvironment.h"
#include "system/hotkeys/GlobalHotKeyCenter.h"
#include "system/hotkeys/HotKeyController.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/settings/DataPane.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/HotKeyRecorder.h"
#include "ui/settings/ModulesPane.h"
#include "ui/settings/SettingsWindow.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <sys/stat.h>

using namespace velto;

namespace {

const QStringList twelve{"home",  "tools",  "shelf",   "clipboard", "calendar", "mail",
                         "notes", "timers", "captures", "system",   "camera",   "activity"};

struct World {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore store{dir.file("settings.json"), 0.3, clock};
    MemoryHotKeyGrabber grabber;
    GlobalHotKeyCenter center{grabber};
    HotKeyController hotKeys{store, center};
    MemoryKeyMap keyMap;
    MemorySoundPlayer sounds;
    ModuleRegistry modules;
    SettingsNavigation navigation;
    QString chosenFile;
    QString chosenFolder;

    World() {
        for (const QString& id : twelve) modules.registerModule(std::make_unique<test::FakeModule>(id));
        hotKeys.apply();
    }

    SettingsSources sources() {
        SettingsSources s;
        s.settings = &store;
        s.hotKeys = &hotKeys;
        s.modules = &modules;
        s.keyMap = &keyMap;
        s.sounds = &sounds;
        s.capturesFolder = [this] {
            return store.settings().capturesFolderPath.isEmpty() ? dir.file("Capturas") : store.settings().capturesFolderPath;
        };
        s.chooseFolder = [this](const QString&) -> std::optional<QString> {
            if (chosenFolder.isEmpty()) return std::nullopt;
            return chosenFolder;
        };
        s.chooseExportFile = [this](const QString&) -> std::optional<QString> {
            if (chosenFile.isEmpty()) return std::nullopt;
            return chosenFile;
        };
        s.chooseImportFile = [this]() -> std::optional<QString> {
            if (chosenFile.isEmpty()) return std::nullopt;
            return chosenFile;
        };
        return s;
    }
};

// An X key press as the desktop delivers it: the key's X code and the modifier state.
void pressX(QWidget* target, quint32 keycode, quint32 state, bool repeat = false) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, keycode, 0, state, QString(), repeat);
    QApplication::sendEvent(target, &press);
}

constexpr quint32 shiftMask = 0x1, controlMask = 0x4, altMask = 0x8, superMask = 0x40;

}  // namespace

TEST(SettingsWindow, NavigationDecidesTheRowThePaneAndTheTitle) {
    World w;
    SettingsWindow window(w.sources(), w.navigation);
    EXPECT_EQ(window.size(), QSize(780, 560));
    EXPECT_EQ(window.windowTitle(), "Ajustes do Velto Deck");
    ASSERT_EQ(window.sidebar()->count(), 9);
    EXPECT_EQ(window.sidebar()->currentRow(), 0);
    EXPECT_EQ(window.title()->text(), "Geral");
    EXPECT_TRUE(qobject_cast<GeneralPane*>(window.pane()));

    QSignalSpy changes(&w.navigation, &SettingsNavigation::paneChanged);
    w.navigation.setPane(SettingsPane::general);
    EXPECT_EQ(changes.count(), 0);

    // A click in the sidebar moves the navigation; the pane is made anew.
    window.sidebar()->setCurrentRow(3);
    EXPECT_EQ(w.navigation.pane(), SettingsPane::modules);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(window.title()->text(), "Módulos");
    EXPECT_TRUE(qobject_cast<ModulesPane*>(window.pane()));

    // No row selected: the General pane and its title, no row highlighted.
    window.sidebar()->clearSelection();
    EXPECT_EQ(w.navigation.pane(), std::nullopt);
    EXPECT_EQ(window.title()->text(), "Geral");
    EXPECT_TRUE(qobject_cast<GeneralPane*>(window.pane()));
    EXPECT_TRUE(window.sidebar()->selectedItems().isEmpty());

    w.navigation.setPane(SettingsPane::privacy);
    EXPECT_EQ(window.sidebar()->currentRow(), 6);
    EXPECT_EQ(window.title()->text(), "Privacidade");
}

TEST(SettingsWindow, TenTogglesWithinTheSaveDelayWriteOnceTheLastValue) {
    World w;
    GeneralPane pane(w.sources());
    QCheckBox* openOnClick = nullptr;
    for (QCheckBox* box : pane.findChildren<QCheckBox*>())
        if (box->text() == "Abrir ao clicar no notch") openOnClick = box;
    ASSERT_TRUE(openOnClick);
    for (int i = 0; i < 10; ++i) {
        openOnClick->click();
        w.clock.advance(0.03);
    }
    // Still within 0.3 s of the last: nothing on disk yet, one save waiting.
    EXPECT_FALSE(QFile::exists(w.dir.file("settings.json")));
    EXPECT_EQ(w.clock.pendingCount(), 1);
    openOnClick->click();  // the eleventh leaves it off
    w.clock.advance(0.31);
    EXPECT_EQ(w.clock.pendingCount(), 0);
    QFile file(w.dir.file("settings.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(nlohmann::json::parse(file.readAll().toStdString()).at("openOnClick").get<bool>());

    // A change from elsewhere reaches the open pane's control without a rebuild.
    w.store.update([](AppSettings& a) { a.openOnClick = true; });
    EXPECT_TRUE(openOnClick->isChecked());
}

TEST(SettingsWindow, RowsFollowTheirSwitches) {
    World w;
    GeneralPane pane(w.sources());
    pane.show();
    QLabel* hoverLabel = nullptr;
    for (QLabel* label : pane.findChildren<QLabel*>())
        if (label->text() == "Atraso do cursor") hoverLabel = label;
    ASSERT_TRUE(hoverLabel);
    EXPECT_TRUE(hoverLabel->isVisible());
    w.store.update([](AppSettings& a) {
        a.hoverBehavior = HoverBehavior::none;
        a.hoverDelay = 1e300;
    });
    EXPECT_FALSE(hoverLabel->isVisible());
    w.store.update([](AppSettings& a) { a.hoverBehavior = HoverBehavior::preview; });
    EXPECT_TRUE(hoverLabel->isVisible());
    bool pinned = false;
    for (QLabel* label : pane.findChildren<QLabel*>()) pinned |= label->text() == "600 ms";
    EXPECT_TRUE(pinned);
}

TEST(HotKeyRecorder, RecordsXKeyPressesAsStoredCombinations) {
    World w;
    SettingsWindow window(w.sources(), w.navigation);
    window.show();
    auto* pane = qobject_cast<GeneralPane*>(window.pane());
    ASSERT_TRUE(pane);
    HotKeyRecorder* toggle = pane->recorders()[0];
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->button()->text(), "Ctrl+Alt+N");
    EXPECT_EQ(toggle->button()->accessibleName(), "Ctrl+Alt+N");
    EXPECT_FALSE(toggle->restoreButton()->isVisible());
    EXPECT_TRUE(w.grabber.isGrabbed(45, 0x1800));

    toggle->button()->click();
    EXPECT_TRUE(toggle->isRecording());
    EXPECT_TRUE(w.hotKeys.isSuspended());
    EXPECT_EQ(toggle->button()->accessibleName(), "Pressione o atalho…");
    QWidget* focus = toggle->button();

    // While recording, the window's own shortcuts (Ctrl+W) give way to the recorder.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier, 25, 0, controlMask);
    override.ignore();
    QApplication::sendEvent(focus, &override);
    EXPECT_TRUE(override.isAccepted());

    // Ctrl alone and a repeat do nothing; Shift+A asks for a modifier, beeps and records on.
    pressX(focus, 37, controlMask);
    pressX(focus, 38, controlMask | altMask, true);
    EXPECT_TRUE(toggle->isRecording());
    pressX(focus, 38, shiftMask);
    EXPECT_TRUE(toggle->isRecording());
    EXPECT_EQ(toggle->hint()->text(), "Inclua Ctrl, Alt ou Super");
    EXPECT_EQ(w.sounds.played, QStringList{"bell"});

    // Ctrl+Alt+J (J's X code 44): stored, and the shortcuts come back with it.
    pressX(focus, 44, controlMask | altMask);
    EXPECT_FALSE(toggle->isRecording());
    EXPECT_FALSE(w.hotKeys.isSuspended());
    EXPECT_EQ(toJson(w.store.settings().toggleHotKey), nlohmann::json({{"keyCode", 38}, {"modifiers", 6144}}));
    EXPECT_TRUE(w.grabber.isGrabbed(38, 0x1800));
    EXPECT_FALSE(w.grabber.isGrabbed(45, 0x1800));
    EXPECT_EQ(toggle->button()->text(), "Ctrl+Alt+J");
    EXPECT_TRUE(toggle->restoreButton()->isVisible());
    EXPECT_EQ(toggle->restoreButton()->toolTip(), "Restaurar Ctrl+Alt+N");

    struct Case {
        const char* name;
        quint32 keycode, state;
        nlohmann::json stored;
    };
    const Case cases[] = {
        {"Ctrl+Alt+N", 57, controlMask | altMask, {{"keyCode", 45}, {"modifiers", 6144}}},
        {"Super+F5", 71, superMask, {{"keyCode", 96}, {"modifiers", 256}}},
        {"F1 alone", 67, 0, {{"keyCode", 122}, {"modifiers", 0}}},
        {"Ctrl+Shift+1 records the key, not the symbol", 10, controlMask | shiftMask, {{"keyCode", 18}, {"modifiers", 0x1200}}},
        {"Ctrl+W is recorded, not run", 25, controlMask, {{"keyCode", 13}, {"modifiers", 0x1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toggle->button()->click();
        pressX(focus, c.keycode, c.state);
        EXPECT_FALSE(toggle->isRecording());
        EXPECT_EQ(toJson(w.store.settings().toggleHotKey), c.stored);
    }

    // Ctrl+Esc cancels and keeps the combination.
    const KeyCombo before = w.store.settings().toggleHotKey;
    toggle->button()->click();
    pressX(focus, 9, controlMask);
    EXPECT_FALSE(toggle->isRecording());
    EXPECT_FALSE(w.hotKeys.isSuspended());
    EXPECT_EQ(w.store.settings().toggleHotKey, before);

    // The restore button puts the default back.
    toggle->restoreButton()->click();
    EXPECT_EQ(w.store.settings().toggleHotKey, KeyCombo::defaultToggle);

    // A pane switch in the middle of a recording never leaves the shortcuts suspended.
    pane->recorders()[1]->button()->click();
    EXPECT_TRUE(w.hotKeys.isSuspended());
    w.navigation.setPane(SettingsPane::appearance);
    EXPECT_FALSE(w.hotKeys.isSuspended());
    EXPECT_TRUE(w.grabber.isGrabbed(45, 0x1800));
}

TEST(DataPane, ExportImportAndWhatBadFilesLeave) {
    World w;
    DataPane pane(w.sources());
    QSignalSpy finished(&pane, &DataPane::finished);
    auto message = [&] { return pane.message()->text(); };

    w.store.update([](AppSettings& a) {
        a.closeDelay = 1.3;
        a.moduleOrder = {"mail", "home"};
    });
    const AppSettings edited = w.store.settings();
    w.chosenFile = w.dir.file("VeltoDeck-configuracoes.json");
    pane.exportSettings();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(message(), "Configurações exportadas.");

    w.store.resetToDefaults();
    pane.importSettings();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(message(), "Configurações importadas.");
    EXPECT_EQ(w.store.settings(), edited);

    // Not settings: a refusal, and nothing changes.
    test::writeAll(w.dir.file("notes.json"), "isto não é JSON");
    w.chosenFile = w.dir.file("notes.json");
    pane.importSettings();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(message(), "O arquivo não contém configurações válidas do Velto Deck.");
    EXPECT_EQ(w.store.settings(), edited);

    // Three unusable fields keep their defaults.
    QFile exported(w.dir.file("VeltoDeck-configuracoes.json"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    auto json = nlohmann::json::parse(exported.readAll().toStdString());
    json["closeDelay"] = "lento";
    json["openOnClick"] = "sim";
    json["theme"] = "roxo";
    test::writeAll(w.dir.file("three.json"), QByteArray::fromStdString(json.dump()));
    w.chosenFile = w.dir.file("three.json");
    pane.importSettings();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(message(), "Importadas; 3 preferência(s) inválida(s) mantiveram o padrão.");
    EXPECT_EQ(w.store.settings().closeDelay, AppSettings{}.closeDelay);
    EXPECT_EQ(w.store.settings().moduleOrder, edited.moduleOrder);

    // A named pipe with no writer is answered, not waited on.
    const QString pipe = w.dir.file("pipe.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    w.chosenFile = pipe;
    const AppSettings beforePipe = w.store.settings();
    pane.importSettings();
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_FALSE(message().isEmpty());
    EXPECT_NE(message(), "Lendo o arquivo…");
    EXPECT_EQ(w.store.settings(), beforePipe);

    // A cancelled chooser leaves the line as it was.
    const QString shown = message();
    w.chosenFile.clear();
    pane.importSettings();
    EXPECT_EQ(message(), shown);

    pane.confirmRestore = [] { return true; };
    for (QPushButton* b : pane.findChildren<QPushButton*>())
        if (b->text() == "Restaurar padrões…") b->click();
    EXPECT_EQ(message(), "Configurações restauradas.");
    EXPECT_EQ(w.store.settings().moduleOrder, std::vector<QString>{});
}

TEST(ModulesPane, MovesHidesAndChoosesTheCapturesFolder) {
    World w;
    ModulesPane pane(w.sources());
    ASSERT_EQ(pane.moduleRows().size(), 12u);
    EXPECT_FALSE(pane.moduleRows().front().up->isEnabled());
    EXPECT_FALSE(pane.moduleRows().back().down->isEnabled());
    pane.move(2, -1);
    QStringList expected = twelve;
    expected.swapItemsAt(1, 2);
    EXPECT_EQ(QStringList(w.store.settings().moduleOrder.begin(), w.store.settings().moduleOrder.end()), expected);
    EXPECT_EQ(pane.moduleRows()[1].id, "shelf");
    pane.move(11, +1);
    EXPECT_EQ(QStringList(w.store.settings().moduleOrder.begin(), w.store.settings().moduleOrder.end()), expected);

    w.store.update([](AppSettings& a) { a.hiddenModules = {"mail", "mail"}; });
    const auto mailRow = std::find_if(pane.moduleRows().begin(), pane.moduleRows().end(),
                                      [](const auto& r) { return r.id == "mail"; });
    ASSERT_NE(mailRow, pane.moduleRows().end());
    EXPECT_FALSE(mailRow->visible->isChecked());
    mailRow->visible->click();
    EXPECT_EQ(w.store.settings().hiddenModules, std::vector<QString>{});
    mailRow->visible->click();
    EXPECT_EQ(w.store.settings().hiddenModules, std::vector<QString>{"mail"});

    for (QPushButton* b : pane.findChildren<QPushButton*>())
        if (b->text() == "Restaurar ordem padrão") b->click();
    EXPECT_TRUE(w.store.settings().moduleOrder.empty());
    EXPECT_TRUE(w.store.settings().hiddenModules.empty());

    // The Home cards: the last four hidden by default; a card hidden twice is shown with one click.
    ASSERT_EQ(pane.cardRows().size(), 8u);
    EXPECT_EQ(pane.cardRows().front().card, HomeCard::music);
    EXPECT_FALSE(pane.cardRows().front().up);
    EXPECT_FALSE(pane.cardRows()[1].up->isEnabled());
    EXPECT_FALSE(pane.cardRows().back().down->isEnabled());
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(pane.cardRows()[i].visible->isChecked(), i < 4) << i;
    pane.moveHomeCard(1, +1);
    EXPECT_EQ(w.store.settings().homeCardOrder,
              (std::vector<QString>{"music", "agenda", "favorites", "focus", "notes", "clipboard", "system", "captures"}));
    EXPECT_EQ(pane.cardRows()[1].card, HomeCard::agenda);
    w.store.update([](AppSettings& a) { a.hiddenHomeCards = {"notes", "notes"}; });
    pane.cardRows()[4].visible->click();
    EXPECT_EQ(w.store.settings().hiddenHomeCards, std::vector<QString>{});
    pane.cardRows()[4].visible->click();
    EXPECT_EQ(w.store.settings().hiddenHomeCards, std::vector<QString>{"notes"});

    pane.chooseCapturesFolder();  // cancelled
    EXPECT_TRUE(w.store.settings().capturesFolderPath.isEmpty());
    w.chosenFolder = w.dir.file("Minhas capturas/");
    pane.chooseCapturesFolder();
    EXPECT_EQ(w.store.settings().capturesFolderPath, w.dir.file("Minhas capturas"));
    EXPECT_EQ(pane.capturesPath()->toolTip(), w.dir.file("Minhas capturas"));
}
