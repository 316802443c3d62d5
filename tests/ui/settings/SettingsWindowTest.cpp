#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/JobCenter.h"
#include "core/persistence/AppPaths.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemoryKeyMap.h"
#include "platform/memory/MemoryMediaKeyTap.h"
#include "platform/memory/MemoryNotifier.h"
#include "platform/memory/MemorySoundPlayer.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/DataKeys.h"
#include "support/FakeModule.h"
#include "support/ScriptedChoosers.h"
#include "support/TestEnvironment.h"
#include "system/hotkeys/GlobalHotKeyCenter.h"
#include "system/hotkeys/HotKeyController.h"
#include "system/hotkeys/MediaKeyInterceptor.h"
#include "system/notifications/SystemNotifier.h"
#include "system/permissions/PermissionsCenter.h"
#include "system/security/DataProtectionStatus.h"
#include "system/storage/StorageUsage.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/kit/Kit.h"
#include "ui/kit/NotchPalette.h"
#include "ui/support/AppCommands.h"
#include "ui/settings/AboutPane.h"
#include "ui/settings/BuildInfo.h"
#include "ui/settings/AppearancePane.h"
#include "ui/settings/DataPane.h"
#include "ui/settings/DazezAdezuPane.h"
#include "ui/settings/DisplaysPane.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/HotKeyRecorder.h"
#include "ui/settings/ModulesPane.h"
#include "ui/settings/PrivacyPane.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <QThread>

#include <atomic>
#include <cmath>
#include <sys/stat.h>

using namespace velto;

namespace {

const QStringList twelve{"home",  "tools",  "shelf",   "clipboard", "calendar", "mail",
                         "notes", "timers", "captures", "system",   "camera",   "activity"};

struct World : SettingsPaneMaker {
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
    test::ScriptedChoosers choosers;
    MediaKeyInterceptor* mediaKeys = nullptr;  // the General pane's volume keys

    World() {
        for (const QString& id : twelve) modules.registerModule(std::make_unique<test::FakeModule>(id));
        hotKeys.apply();
    }

    // The window's panes over this world, as the application makes them over its services.
    QWidget* makePane(SettingsPane pane, SettingsNavigation& shown) override {
        switch (pane) {
        case SettingsPane::general: return new GeneralPane(store, &hotKeys, &keyMap, &sounds, mediaKeys, nullptr, nullptr);
        case SettingsPane::appearance: return new AppearancePane(store, noAppCommands(), nullptr);
        case SettingsPane::displays: return new DisplaysPane(store, nullptr);
        case SettingsPane::modules: return new ModulesPane(store, modules, nullptr, &choosers, dir.file("Capturas"));
        case SettingsPane::data: return new DataPane(store, nullptr, nullptr, nullptr, nullptr, nullptr, &choosers);
        case SettingsPane::privacy: return new PrivacyPane(store, nullptr, nullptr, nullptr, nullptr, nullptr, &choosers);
        case SettingsPane::about: return new AboutPane(store, nullptr);
        case SettingsPane::dazezAdezu:
            return new DazezAdezuPane(store, nullptr, nullptr, nullptr, nullptr, nullptr, &choosers, &shown);
        case SettingsPane::radial: return nullptr;
        }
        return nullptr;
    }
};

// An X key press as the desktop delivers it: the key's X code and the modifier state.
void pressX(QWidget* target, quint32 keycode, quint32 state, bool repeat = false) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, keycode, 0, state, QString(), repeat);
    QApplication::sendEvent(target, &press);
}

constexpr quint32 shiftMask = 0x1, controlMask = 0x4, altMask = 0x8, superMask = 0x40;

QLabel* labelSaying(const QWidget& pane, const QString& text) {
    for (QLabel* label : pane.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

}  // namespace

TEST(SettingsWindow, NavigationDecidesTheRowThePaneAndTheTitle) {
    World w;
    SettingsWindow window(w, w.navigation, nullptr);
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
    GeneralPane pane(w.store, &w.hotKeys, &w.keyMap, &w.sounds, nullptr, nullptr, nullptr);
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
    GeneralPane pane(w.store, &w.hotKeys, &w.keyMap, &w.sounds, nullptr, nullptr, nullptr);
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

// The volume keys' lines follow the keys as they are taken and given back, whoever does it: the
// indicator takes them after the pane has already seen the setting switched on.
TEST(SettingsWindow, TheVolumeKeysLineFollowsTheKeysAtOnce) {
    World w;
    MemoryMediaKeyTap tap;
    MediaKeyInterceptor keys(tap, w.clock);
    // As the volume indicator does, after the pane's own refresh.
    w.store.observe([&keys](const AppSettings&, const AppSettings& now) {
        if (now.volumeHUDEnabled && now.replaceSystemVolumeHUD) (void)keys.start();
        else keys.stop();
    });
    w.store.update([](AppSettings& a) { a.volumeHUDEnabled = true; });
    GeneralPane pane(w.store, &w.hotKeys, &w.keyMap, &w.sounds, &keys, nullptr, nullptr);
    pane.show();
    QLabel* active = labelSaying(pane, settings_texts::volumeActive);
    QLabel* waiting = labelSaying(pane, settings_texts::volumeWaiting);
    ASSERT_TRUE(active && waiting);
    QCheckBox* replace = nullptr;
    for (QCheckBox* box : pane.findChildren<QCheckBox*>())
        if (box->text() == settings_texts::replaceVolume) replace = box;
    ASSERT_TRUE(replace);

    const struct {
        const char* name;
        std::function<void()> act;
        bool active, waiting;
    } steps[] = {
        {"switched on in the pane", [&] { replace->click(); }, true, false},
        {"given back", [&] { keys.stop(); }, false, true},
        {"held by the desktop's media keys", [&] { tap.heldElsewhere = true; (void)keys.start(); }, false, true},
        {"let go of by the desktop and taken", [&] { tap.heldElsewhere = false; (void)keys.start(); }, true, false},
        {"switched off", [&] { replace->click(); }, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(active->isVisible(), step.active);
        EXPECT_EQ(waiting->isVisible(), step.waiting);
    }
}

// The warning and status lines read at 4.5:1 on the window in the desktop's light and dark styles,
// and follow a switch between them while the window is open.
TEST(SettingsWindow, StatusLinesReachTheirContrastInBothStyles) {
    World w;
    MemoryMediaKeyTap tap;
    MediaKeyInterceptor keys(tap, w.clock);
    w.mediaKeys = &keys;
    w.store.update([](AppSettings& a) {
        a.volumeHUDEnabled = true;
        a.replaceSystemVolumeHUD = true;
    });
    MemoryDesktopPreferences desktop(ColorScheme::light);
    SettingsWindow window(w, w.navigation, &desktop);
    window.show();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark, ColorScheme::light}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        desktop.setColorScheme(scheme);
        const QColor ground = window.palette().color(QPalette::Window);
        EXPECT_EQ(ground.lightness() < 128, scheme == ColorScheme::dark);
        for (const QString& text : {settings_texts::volumeWaiting, settings_texts::volumeActive}) {
            SCOPED_TRACE(text.toStdString());
            QLabel* line = labelSaying(*window.pane(), text);
            ASSERT_TRUE(line);
            EXPECT_GE(kit::contrastRatio(line->palette().color(QPalette::WindowText), ground), 4.5);
        }
    }
}

TEST(HotKeyRecorder, RecordsXKeyPressesAsStoredCombinations) {
    World w;
    SettingsWindow window(w, w.navigation, nullptr);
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
    const auto placed = [&window](QWidget* w) {
        QCoreApplication::processEvents();
        return QRect(w->mapTo(&window, QPoint()), w->size());
    };
    const QRect recording = placed(toggle->button());
    pressX(focus, 37, controlMask);
    pressX(focus, 38, controlMask | altMask, true);
    EXPECT_TRUE(toggle->isRecording());
    pressX(focus, 38, shiftMask);
    EXPECT_TRUE(toggle->isRecording());
    EXPECT_EQ(toggle->hint()->text(), "Inclua Ctrl, Alt ou Super");
    EXPECT_EQ(w.sounds.played, QStringList{"bell"});
    // The warning comes up beside the button, inside the pane; the button stays where it was
    // clicked, "Pressione o atalho…" whole.
    const QRect warned = placed(toggle->hint());
    EXPECT_TRUE(toggle->hint()->isVisible());
    EXPECT_EQ(placed(toggle->button()), recording);
    EXPECT_GE(toggle->button()->width(), toggle->button()->sizeHint().width());
    EXPECT_LE(warned.right(), recording.left());
    const QRect viewport(pane->viewport()->mapTo(&window, QPoint()), pane->viewport()->size());
    EXPECT_GE(warned.left(), viewport.left());
    EXPECT_GE(toggle->hint()->height(), toggle->hint()->heightForWidth(toggle->hint()->width()));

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
    DataPane pane(w.store, nullptr, nullptr, nullptr, nullptr, nullptr, &w.choosers);
    QSignalSpy finished(&pane, &DataPane::finished);
    auto message = [&] { return pane.message()->text(); };

    w.store.update([](AppSettings& a) {
        a.closeDelay = 1.3;
        a.moduleOrder = {"mail", "home"};
    });
    const AppSettings edited = w.store.settings();
    w.choosers.file = w.dir.file("VeltoDeck-configuracoes.json");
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
    w.choosers.file = w.dir.file("notes.json");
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
    w.choosers.file = w.dir.file("three.json");
    pane.importSettings();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(message(), "Importadas; 3 preferência(s) inválida(s) mantiveram o padrão.");
    EXPECT_EQ(w.store.settings().closeDelay, AppSettings{}.closeDelay);
    EXPECT_EQ(w.store.settings().moduleOrder, edited.moduleOrder);

    // A folder other users can write is not taken from a file; the rest is.
    json["closeDelay"] = 1.1;
    json["capturesFolderPath"] = "/tmp";
    test::writeAll(w.dir.file("tmp-captures.json"), QByteArray::fromStdString(json.dump()));
    w.choosers.file = w.dir.file("tmp-captures.json");
    const QString capturesBefore = w.store.settings().capturesFolderPath;
    pane.importSettings();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(message(), "Importadas; 2 preferência(s) inválida(s) mantiveram o padrão. A pasta das capturas “/tmp” foi "
                         "recusada: outros usuários podem gravar nela.");
    EXPECT_EQ(w.store.settings().capturesFolderPath, capturesBefore);
    EXPECT_EQ(w.store.settings().closeDelay, 1.1);

    // A named pipe with no writer is answered, not waited on.
    const QString pipe = w.dir.file("pipe.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    w.choosers.file = pipe;
    const AppSettings beforePipe = w.store.settings();
    pane.importSettings();
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_FALSE(message().isEmpty());
    EXPECT_NE(message(), "Lendo o arquivo…");
    EXPECT_EQ(w.store.settings(), beforePipe);

    // A cancelled chooser leaves the line as it was.
    const QString shown = message();
    w.choosers.file.clear();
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
    ModulesPane pane(w.store, w.modules, nullptr, &w.choosers, w.dir.file("Capturas"));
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
    QSignalSpy checked(&pane, &ModulesPane::capturesFolderChecked);
    std::vector<QString> refusals;
    pane.showRefusal = [&](const QString& text) { refusals.push_back(text); };
    w.choosers.folder = w.dir.file("Minhas capturas/");
    pane.chooseCapturesFolder();
    ASSERT_TRUE(checked.wait(5000));
    EXPECT_EQ(w.store.settings().capturesFolderPath, w.dir.file("Minhas capturas"));
    EXPECT_EQ(pane.capturesPath()->toolTip(), w.dir.file("Minhas capturas"));
    EXPECT_TRUE(refusals.empty());
    // A folder others can write is refused with the reason, and the choice stays.
    w.choosers.folder = "/tmp";
    pane.chooseCapturesFolder();
    ASSERT_TRUE(checked.wait(5000));
    EXPECT_EQ(refusals, std::vector<QString>{"A pasta das capturas “/tmp” foi recusada: outros usuários podem gravar nela."});
    EXPECT_EQ(w.store.settings().capturesFolderPath, w.dir.file("Minhas capturas"));
}

namespace {

// The stores and services the privacy and data panes read, on a scratch folder.
struct DataWorld : World {
    MemoryNotifier notifier;
    MemoryTrustProbe trust{TrustReport{false, false, false}};
    PermissionsCenter permissions{&notifier, nullptr, nullptr, nullptr, &trust, nullptr};
    SystemNotifier system{permissions, notifier, clock, dir.file("notifications.json"), std::nullopt};
    DataProtectionStatus protection = DataProtectionStatus::enabled(test::cipherFor('k'), false);
    ClipboardStore clipboard{dir.file("Clipboard"), std::nullopt, clock};
    ActivityCenter activity{std::nullopt, 7, clock};
    JobCenter jobs{activity, clock};
    AppPaths paths{dir.file("support"), dir.file("caches"), dir.file("caches/tmp")};

    DataWorld() { EXPECT_TRUE(paths.ensureExists()); }
};

}  // namespace

TEST(PrivacyPane, RowsFollowTheCenterAndTheTestSaysWhatHappened) {
    DataWorld w;
    PrivacyPane pane(w.store, &w.permissions, &w.system, &w.protection, &w.clipboard, nullptr, &w.choosers);
    // Nothing read yet: every kind in use offers "Permitir…", reminders nothing.
    ASSERT_NE(pane.permissionRow(PermissionKind::camera), nullptr);
    EXPECT_EQ(pane.permissionRow(PermissionKind::camera)->badge()->text(), "Não solicitada");
    ASSERT_NE(pane.permissionRow(PermissionKind::camera)->button(), nullptr);
    EXPECT_EQ(pane.permissionRow(PermissionKind::camera)->button()->text(), "Permitir…");
    EXPECT_EQ(pane.permissionRow(PermissionKind::reminders)->button(), nullptr);

    // Shown, the pane reads the kinds one per turn; the rows are rebuilt with what was read.
    pane.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.permissions.statuses().size() == allPermissionKinds.size(); }, 3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.permissionRow(PermissionKind::notifications)->badge()->text(), "Permitida");
    EXPECT_EQ(pane.permissionRow(PermissionKind::notifications)->button(), nullptr);
    EXPECT_EQ(pane.permissionRow(PermissionKind::accessibility)->badge()->text(), "Não permitida");
    ASSERT_NE(pane.permissionRow(PermissionKind::accessibility)->button(), nullptr);
    EXPECT_EQ(pane.permissionRow(PermissionKind::accessibility)->button()->text(), "Abrir Ajustes");
    EXPECT_EQ(pane.permissionRow(PermissionKind::automation)->badge()->text(), "Por aplicativo");

    // Two tests post two notifications, neither replacing the other.
    QSignalSpy finished(&pane, &PrivacyPane::testFinished);
    pane.sendTestNotification();
    pane.sendTestNotification();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 3000));
    EXPECT_EQ(pane.testResult()->text(), "Notificação enviada.");
    ASSERT_EQ(w.notifier.shown.size(), 2u);
    EXPECT_EQ(w.notifier.shown[0].title, "Velto Deck");
    EXPECT_EQ(w.notifier.shown[0].body, "As notificações estão funcionando.");
    EXPECT_EQ(w.notifier.shown[1].replaces, 0u);

    w.notifier.refusal = QStringLiteral("o servidor recusou");
    pane.sendTestNotification();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, 3000));
    EXPECT_EQ(pane.testResult()->text(), "Falha: o servidor recusou");

    // A pane made anew starts without a message.
    PrivacyPane again(w.store, &w.permissions, &w.system, &w.protection, &w.clipboard, nullptr, &w.choosers);
    EXPECT_TRUE(again.testResult()->text().isEmpty());
    EXPECT_EQ(again.protectionTitle()->text(), "Criptografia ativa");
}

TEST(PrivacyPane, TheClipboardSectionEditsItsListAndClearsOnlyWhatWasChosen) {
    DataWorld w;
    w.store.update([](AppSettings& a) { a.clipboardIgnoredBundleIDs = {"org.keepassxc.KeePassXC"}; });
    for (const char* text : {"um", "dois", "três"}) {
        const QString t = QString::fromUtf8(text);
        w.clipboard.add(ClipItem::make(ClipKind::text, t, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, t, w.clock.now()));
    }
    w.clipboard.togglePin(w.clipboard.items().front().id);
    PrivacyPane pane(w.store, &w.permissions, &w.system, &w.protection, &w.clipboard, nullptr, &w.choosers);
    EXPECT_EQ(pane.storedCount()->text(), "3 itens guardados");
    // No catalogue finds it: the id itself is shown.
    EXPECT_EQ(pane.ignoredNames(), QStringList{"org.keepassxc.KeePassXC"});

    // Picked twice, listed once; a cancelled pick changes nothing.
    w.choosers.apps = {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("org.gnome.Nautilus")};
    pane.addAppButton()->click();
    pane.addAppButton()->click();
    pane.addAppButton()->click();
    EXPECT_EQ(w.store.settings().clipboardIgnoredBundleIDs,
              (std::vector<QString>{"org.keepassxc.KeePassXC", "org.gnome.Nautilus"}));
    EXPECT_EQ(pane.ignoredNames(), (QStringList{"org.keepassxc.KeePassXC", "org.gnome.Nautilus"}));
    for (QToolButton* b : pane.findChildren<QToolButton*>())
        if (b->accessibleName() == "Remover org.keepassxc.KeePassXC") b->click();
    EXPECT_EQ(w.store.settings().clipboardIgnoredBundleIDs, std::vector<QString>{"org.gnome.Nautilus"});

    QPushButton* clear = nullptr;
    for (QPushButton* b : pane.findChildren<QPushButton*>())
        if (b->text() == "Apagar histórico…") clear = b;
    ASSERT_NE(clear, nullptr);
    pane.confirmClearClipboard = [] { return std::optional<bool>(); };
    clear->click();
    EXPECT_EQ(w.clipboard.items().size(), 3);
    pane.confirmClearClipboard = [] { return std::optional<bool>(false); };
    clear->click();
    EXPECT_EQ(pane.storedCount()->text(), "1 itens guardados");
    pane.confirmClearClipboard = [] { return std::optional<bool>(true); };
    clear->click();
    EXPECT_EQ(pane.storedCount()->text(), "0 itens guardados");

    // The two retention pickers are told apart, and the clipboard's hides with the history.
    ASSERT_NE(pane.findChild<QComboBox*>("clipboardRetention"), nullptr);
    pane.show();
    w.store.update([](AppSettings& a) { a.clipboardEnabled = false; });
    EXPECT_FALSE(pane.findChild<QComboBox*>("clipboardRetention")->isVisible());
    EXPECT_FALSE(pane.storedCount()->isVisible());
}

TEST(DataPane, StorageIsMeasuredOffTheWindowAndCleaningKeepsWhatRunningWorkNeeds) {
    DataWorld w;
    test::writeAll(w.dir.file("support/notes.json"), QByteArray(5000, 'n'));
    test::writeAll(w.dir.file("caches/thumbs/a.png"), QByteArray(9000, 'a'));
    test::writeAll(w.dir.file("caches/data-key.lock"), "");
    test::writeAll(w.dir.file("caches/tmp/part"), "p");
    // A recording whose segments are in no movie yet (its rescue failed) may be their only copy:
    // it stays. A recording folder without its manifest is only caches.
    const QString unsaved = "VeltoDeck-rec-0D7E3F1A-0000-4000-8000-000000000004";
    test::writeAll(w.dir.file("caches/" + unsaved + "/manifest.json"),
                   R"({"movie": "/mídia/Vídeos/Gravação 2025-03-04 às 10.20.30.mov"})");
    test::writeAll(w.dir.file("caches/" + unsaved + "/parte-1.mov"), "segment");
    test::writeAll(w.dir.file("caches/VeltoDeck-rec-0D7E3F1A-0000-4000-8000-000000000005/parte-1.mov"), "x");
    // A link in the caches goes; the folder it points at keeps its content.
    QDir(w.dir.path()).mkpath("elsewhere");
    test::writeAll(w.dir.file("elsewhere/mine.txt"), "mine");
    ASSERT_TRUE(QFile::link(w.dir.file("elsewhere"), w.dir.file("caches/linked")));

    DataPane pane(w.store, &w.paths, &w.jobs, nullptr, &w.activity, nullptr, &w.choosers);
    QSignalSpy measured(&pane, &DataPane::measured);
    EXPECT_EQ(pane.sizeText("caches"), StorageInspector::format(0));
    pane.show();
    ASSERT_TRUE(measured.wait(5000));
    EXPECT_EQ(pane.sizeText("support"), StorageInspector::format(StorageInspector::size(w.paths.support)));
    EXPECT_NE(pane.sizeText("caches"), StorageInspector::format(0));

    QSignalSpy cleaned(&pane, &DataPane::cleaned);
    pane.cleanButton()->click();
    ASSERT_TRUE(cleaned.wait(5000));
    EXPECT_EQ(pane.message()->text(), "Cache e temporários removidos. Os trechos não salvos destas gravações foram "
                                      "mantidos: Gravação 2025-03-04 às 10.20.30.mov.");
    EXPECT_EQ(QDir(w.paths.caches).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              (QStringList{"data-key.lock", "tmp", unsaved}));
    EXPECT_EQ(test::readAll(w.dir.file("caches/" + unsaved + "/parte-1.mov")), "segment");
    ASSERT_TRUE(QDir(w.dir.file("caches/" + unsaved)).removeRecursively());
    EXPECT_TRUE(QDir(w.paths.temporary).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_EQ(QFileInfo(w.paths.temporary).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(test::readAll(w.dir.file("elsewhere/mine.txt")), "mine");
    EXPECT_EQ(test::readAll(w.dir.file("support/notes.json")).size(), 5000);

    // A failure is told, not passed off as done: a caches folder that is a link is not followed.
    test::writeAll(w.dir.file("caches/kept"), "k");
    ASSERT_TRUE(QDir(w.dir.path()).rename("caches", "real-caches"));
    ASSERT_TRUE(QFile::link(w.dir.file("real-caches"), w.dir.file("caches")));
    pane.cleanButton()->click();
    ASSERT_TRUE(cleaned.wait(5000));
    EXPECT_TRUE(pane.message()->text().startsWith("Falha ao limpar: ")) << pane.message()->text().toStdString();
    EXPECT_EQ(test::readAll(w.dir.file("real-caches/kept")), "k");

    // Running work keeps the button off until it ends.
    std::atomic<bool> release = false;
    w.jobs.run(QStringLiteral("Compactando"), QStringLiteral("archivebox"), QStringLiteral("tools"), [&](JobProgress&) {
        while (!release) QThread::msleep(5);
        return JobResult{};
    });
    EXPECT_FALSE(pane.cleanButton()->isEnabled());
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.jobs.runningCount() == 0; }, 5000));
    EXPECT_TRUE(pane.cleanButton()->isEnabled());
}

TEST(DataPane, TheActivityHistoryIsCountedKeptAndCleared) {
    DataWorld w;
    DataPane pane(w.store, &w.paths, &w.jobs, nullptr, &w.activity, nullptr, &w.choosers);
    EXPECT_EQ(pane.recordCount()->text(), "0");
    EXPECT_FALSE(pane.clearHistoryButton()->isEnabled());
    for (const char* title : {"Copiado", "Salvo"})
        w.activity.post(ActivityEvent::make(w.clock, QStringLiteral("doc"), QString::fromUtf8(title), FeedbackStyle::info,
                                            QStringLiteral("clipboard")));
    EXPECT_EQ(pane.recordCount()->text(), "2");
    ASSERT_TRUE(pane.clearHistoryButton()->isEnabled());
    pane.confirmClearHistory = [] { return false; };
    pane.clearHistoryButton()->click();
    EXPECT_EQ(pane.recordCount()->text(), "2");
    pane.confirmClearHistory = [] { return true; };
    pane.clearHistoryButton()->click();
    EXPECT_EQ(pane.recordCount()->text(), "0");
    EXPECT_FALSE(pane.clearHistoryButton()->isEnabled());
    auto* keep = pane.findChild<QComboBox*>("activityRetention");
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->currentText(), "7 dias");
    keep->activated(0);
    EXPECT_EQ(w.store.settings().activityRetentionDays, 1);
}

TEST(AboutPane, VersionComponentsAndLicences) {
    World w;
    AboutPane pane(w.store, nullptr);
    EXPECT_TRUE(pane.versionLabel()->text().startsWith("Versão "));
    // The product says its name, and its icon fills the slot beside it.
    EXPECT_EQ(pane.nameLabel()->text(), "Velto Deck");
    const QImage icon = pane.iconLabel()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) opaque += qAlpha(icon.pixel(x, y)) > 200;
    EXPECT_GT(opaque, icon.width() * icon.height() / 2);
    // Every window carries the icon once the kit is set up, as at start-up.
    kit::initialize();
    SettingsWindow window(w, w.navigation, nullptr);
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(window.windowIcon().pixmap(32, 32).isNull());
    const QString folder = AboutPane::licenceFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Every listed library has its licence text beside the build.
    for (const auto& c : buildinfo::components()) EXPECT_FALSE(c.version.isEmpty()) << c.name.toStdString();
    EXPECT_GE(QDir(folder).entryList({"*.txt"}, QDir::Files).size(), static_cast<int>(buildinfo::components().size()));
}

namespace {
double luminance(QColor c) {
    const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double contrast(QColor a, QColor b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
}  // namespace

// The chosen button of a row of choices stands out from the others, and its text reads on it, in
// the light palette and in the dark window's.
TEST(ChoiceButton, TheChosenOneStandsOutAndItsTextReadsLightAndDark) {
    QPalette dark = QApplication::style()->standardPalette();
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2E));
    dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3E));
    dark.setColor(QPalette::ButtonText, QColor(0xEC, 0xEC, 0xEE));
    dark.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1A));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xD6));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    const std::pair<const char*, QPalette> palettes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", dark}};
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        QWidget row;
        row.setPalette(palette);
        auto* chosen = choiceButton(QStringLiteral("Geral"));
        auto* other = choiceButton(QStringLiteral("Geral"));
        chosen->setParent(&row);
        other->setParent(&row);
        chosen->setChecked(true);
        chosen->resize(chosen->sizeHint());
        other->resize(other->sizeHint());
        const QImage on = chosen->grab().toImage();
        const QImage off = other->grab().toImage();
        // The fill beside the text.
        const QColor onFill = on.pixelColor(5, on.height() / 2), offFill = off.pixelColor(5, off.height() / 2);
        EXPECT_GE(contrast(onFill, offFill), 1.8) << "the chosen button hardly differs";
        // The text: the pixel farthest in contrast from the fill.
        double best = 1;
        for (int y = 0; y < on.height(); ++y)
            for (int x = 8; x < on.width() - 8; ++x) best = std::max(best, contrast(on.pixelColor(x, y), onFill));
        EXPECT_GE(best, 3.0) << "the chosen button's text hardly reads";
    }
}
