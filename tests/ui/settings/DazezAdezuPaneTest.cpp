// The "Dazez Adezu" pane offscreen, over a real settings store and profile store in a scratch
// folder: what it shows while the toolbar is off, the profile handed over by the Tools module, the
// profile editor's buttons, the key editor, the fallback tools, the ignored applications, and the
// settings window's radial entry.

#include "core/context/ProfileStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryAccessibility.h"
#include "platform/memory/MemoryAppCatalog.h"
#include "platform/memory/MemoryKeyMonitor.h"
#include "platform/memory/MemoryPointerMonitor.h"
#include "support/ScriptedChoosers.h"
#include "support/TestEnvironment.h"
#include "system/context/MenuBarService.h"
#include "ui/settings/DazezAdezuPane.h"
#include "ui/settings/SettingsWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct World {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore store{dir.file("settings.json"), 0.3, clock};
    ProfileStore profiles{dir.file("profiles.json"), std::nullopt, clock};
    MemoryAppCatalog apps;
    MemoryAccessibility a11y;
    MemoryKeyMonitor keys;
    MemoryPointerMonitor pointer;
    MenuBarService menus{a11y, keys, pointer, clock};
    // The settings window's navigation, which carries the selection a request to open the pane asks for.
    SettingsNavigation navigation;
    test::ScriptedChoosers choosers;  // its applications are answered in turn; none when used up

    World() {
        a11y.trusted = false;
        apps.install({"org.example.Editor", "Editor de Texto", {}, {}});
        apps.install({"org.example.Cofre", "Cofre de Senhas", {}, {}});
    }

    DazezAdezuPane* pane() {
        return new DazezAdezuPane(store, &profiles, &apps, nullptr, &menus, nullptr, &choosers, &navigation);
    }

    std::unique_ptr<DazezAdezuPane> shownPane() {
        std::unique_ptr<DazezAdezuPane> pane(this->pane());
        pane->show();
        return pane;
    }

    AppProfile profile(const QString& id) const {
        for (const AppProfile& p : profiles.all())
            if (p.id == id) return p;
        return {};
    }
};

QStringList pickerEntries(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// A button on screen: rows made anew are shown once the event loop turns.
QPushButton* button(QWidget* in, const QString& text) {
    QCoreApplication::processEvents();
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisibleTo(in)) return b;
    return nullptr;
}

QStringList menuEntries(QPushButton* b) {
    QStringList out;
    for (QAction* a : b->menu()->actions()) out << a->text();
    return out;
}

}  // namespace

TEST(DazezAdezuPane, SwitchedOffOnlyTheFirstSectionShowsAndTrustDecidesTheRow) {
    World w;
    auto pane = w.shownPane();
    ASSERT_GE(pane->optionalSections().size(), 4u);
    for (QWidget* section : pane->optionalSections()) EXPECT_TRUE(section->isVisible());
    // Untrusted: only the button that opens the system's settings.
    EXPECT_TRUE(button(pane->trustRow(), "Permitir Acessibilidade…"));
    w.store.update([](AppSettings& a) { a.dazezAdezuEnabled = false; });
    for (QWidget* section : pane->optionalSections()) EXPECT_FALSE(section->isVisible());
    EXPECT_TRUE(pane->trustRow()->isVisible());

    w.a11y.trusted = true;
    auto trusted = w.shownPane();
    EXPECT_FALSE(button(trusted->trustRow(), "Permitir Acessibilidade…"));
    QStringList texts;
    for (QLabel* label : trusted->trustRow()->findChildren<QLabel*>())
        if (label->isVisibleTo(trusted->trustRow())) texts << label->text();
    EXPECT_TRUE(texts.contains("Acessibilidade permitida"));
}

TEST(DazezAdezuPane, AProfileHandedOverIsSelectedOnceAndTheFieldEmptied) {
    World w;
    w.navigation.setSelection(SettingsPane::dazezAdezu, QStringLiteral("vscode"));
    auto pane = w.shownPane();
    EXPECT_EQ(pane->selection(), "vscode");
    EXPECT_FALSE(w.navigation.takeSelection(SettingsPane::dazezAdezu));
    EXPECT_EQ(pane->profilePicker()->currentData().toString(), "vscode");
    EXPECT_FALSE(pane->keySectionTitles().isEmpty());

    // Without one, a fresh pane selects the first profile of the list; a later hand-over wins over
    // the selection when the pane comes on screen again.
    auto fresh = w.shownPane();
    EXPECT_EQ(fresh->selection(), w.profiles.all().front().id);
    w.navigation.setSelection(SettingsPane::dazezAdezu, QStringLiteral("zoom"));
    fresh->hide();
    fresh->show();
    EXPECT_EQ(fresh->selection(), "zoom");
    EXPECT_FALSE(w.navigation.takeSelection(SettingsPane::dazezAdezu));
}

TEST(DazezAdezuPane, ANewProfileIsMadeEditedAndDeleted) {
    World w;
    auto pane = w.shownPane();
    w.choosers.apps = {"org.example.Editor"};
    button(pane.get(), "Novo perfil para um app…")->click();
    ASSERT_EQ(pane->selection(), "custom.org.example.Editor");
    EXPECT_EQ(pane->profilePicker()->currentText(), "Editor de Texto");
    EXPECT_EQ(pane->appsLabel()->text(), "Editor de Texto");
    ASSERT_TRUE(pane->profileButton());
    EXPECT_EQ(pane->profileButton()->text(), "Apagar perfil");
    ASSERT_TRUE(pane->emptyStripLabel());
    EXPECT_EQ(pane->emptyStripLabel()->text(), "Nenhum botão na faixa. Use a tachinha nos botões abaixo.");
    EXPECT_TRUE(pane->keySectionTitles().isEmpty());

    // The same application again selects the profile it has; none is made.
    w.choosers.apps = {"org.example.Editor"};
    button(pane.get(), "Novo perfil para um app…")->click();
    EXPECT_EQ(w.profiles.custom().size(), 1u);

    pane->addToolKey(ContextTool::timer);
    pane->addToolKey(ContextTool::notes);
    EXPECT_EQ(pane->keySectionTitles(), QStringList{"Meus botões"});
    ASSERT_EQ(pane->stripRows().size(), 2u);
    EXPECT_FALSE(pane->stripRows()[0].up->isEnabled());
    EXPECT_TRUE(pane->stripRows()[0].down->isEnabled());
    EXPECT_FALSE(pane->stripRows()[1].down->isEnabled());
    pane->stripRows()[0].down->click();
    ASSERT_EQ(pane->stripRows().size(), 2u);
    EXPECT_EQ(pane->stripRows()[0].id, "t:notes");

    ProfileKeyRow* timer = pane->keyRow("t:timer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->pinButton()->toolTip(), "Tirar da faixa");
    timer->pinButton()->click();
    EXPECT_EQ(w.profile("custom.org.example.Editor").pinned, std::vector<QString>{"t:notes"});
    EXPECT_EQ(pane->keyRow("t:timer")->pinButton()->toolTip(), "Mostrar na faixa");
    pane->keyRow("t:notes")->removeButton()->click();
    pane->keyRow("t:timer")->removeButton()->click();
    EXPECT_TRUE(pane->keySectionTitles().isEmpty());
    EXPECT_TRUE(pane->emptyStripLabel());

    // Deleted, the first profile of the new list is selected and shown.
    pane->profileButton()->click();
    EXPECT_TRUE(w.profiles.custom().empty());
    EXPECT_EQ(pane->selection(), w.profiles.all().front().id);
    EXPECT_EQ(pane->profilePicker()->currentData().toString(), pane->selection());
    EXPECT_FALSE(pane->keySectionTitles().isEmpty());
    EXPECT_FALSE(pane->profileButton());

    // Cancelling the chooser changes nothing.
    button(pane.get(), "Novo perfil para um app…")->click();
    EXPECT_TRUE(w.profiles.custom().empty());
}

TEST(DazezAdezuPane, AChangedBuiltInProfileIsMarkedAndRestored) {
    World w;
    w.navigation.setSelection(SettingsPane::dazezAdezu, QStringLiteral("photoshop"));
    auto pane = w.shownPane();
    EXPECT_FALSE(pane->profileButton());
    const AppProfile original = w.profile("photoshop");
    ASSERT_FALSE(original.pinned.empty());
    pane->keyRow(original.pinned.front())->pinButton()->click();
    EXPECT_EQ(pane->profilePicker()->currentText(), "Photoshop (personalizado)");
    ASSERT_TRUE(pane->profileButton());
    EXPECT_EQ(pane->profileButton()->text(), "Restaurar original");
    EXPECT_EQ(pane->stripRows().size(), original.pinnedItems().size() - 1);

    pane->profileButton()->click();
    EXPECT_EQ(pane->selection(), "photoshop");
    EXPECT_EQ(pane->profilePicker()->currentText(), "Photoshop");
    EXPECT_FALSE(pane->profileButton());
    EXPECT_EQ(pane->stripRows().size(), original.pinnedItems().size());
    EXPECT_FALSE(w.profiles.isModified("photoshop"));
}

TEST(DazezAdezuPane, TheKeyEditorTakesAKeyShowsItTheLinuxWayAndAddsItToMyKeys) {
    World w;
    w.navigation.setSelection(SettingsPane::dazezAdezu, QStringLiteral("custom.org.example.Editor"));
    w.profiles.createProfile("org.example.Editor", "Editor de Texto");
    auto pane = w.shownPane();
    pane->openShortcutEditor();
    ShortcutItemEditor* editor = pane->shortcutEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->addButton()->isEnabled());
    EXPECT_EQ(editor->icons()->checkedButton()->objectName(), "keyboard");
    const struct {
        const char* typed;
        bool ctrl, alt, shift;
        bool accepted;
        const char* preview;
    } cases[] = {
        {"B", true, false, false, true, "Ctrl+B"},
        {"space", false, false, false, true, "Espaço"},
        {"PageDown", false, true, true, true, "Alt+Shift+PgDown"},
        {"f21", false, false, false, false, "F21"},
        {"ab", true, false, false, false, "Ctrl+AB"},
        {"", false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        editor->ctrl()->setChecked(c.ctrl);
        editor->alt()->setChecked(c.alt);
        editor->shift()->setChecked(c.shift);
        editor->keyField()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(editor->addButton()->isEnabled(), c.accepted) << c.typed;
        EXPECT_EQ(editor->preview()->text(), QString::fromUtf8(c.preview)) << c.typed;
    }
    editor->keyField()->setText("B");
    editor->ctrl()->setChecked(true);
    editor->alt()->setChecked(false);
    editor->shift()->setChecked(false);
    editor->icons()->button(3)->click();
    const QPointer<ShortcutItemEditor> sheet = editor;
    EXPECT_TRUE(sheet->isVisible());
    editor->addButton()->click();
    EXPECT_FALSE(pane->shortcutEditor());
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    const AppProfile p = w.profile("custom.org.example.Editor");
    ASSERT_EQ(p.sections.size(), 1u);
    ASSERT_EQ(p.sections.front().items.size(), 1u);
    const ProfileItem& key = p.sections.front().items.front();
    EXPECT_EQ(key.id, "k:256:b");  // stored form
    EXPECT_EQ(key.title, "Ctrl+B");
    EXPECT_EQ(key.symbol, "eraser");
    EXPECT_EQ(p.pinned, std::vector<QString>{"k:256:b"});
    EXPECT_TRUE(pane->keyRow("k:256:b"));

    // Cancelled, nothing is added.
    pane->openShortcutEditor();
    ASSERT_TRUE(pane->shortcutEditor());
    const QPointer<ShortcutItemEditor> second = pane->shortcutEditor();
    second->keyField()->setText("x");
    QTest::keyClick(second->keyField(), Qt::Key_Escape);
    EXPECT_FALSE(pane->shortcutEditor());
    EXPECT_TRUE(!second || !second->isVisible());
    EXPECT_EQ(w.profile("custom.org.example.Editor").sections.front().items.size(), 1u);
}

TEST(DazezAdezuPane, FallbackToolsAreEditedPerKindAndNeverOfferedTwice) {
    World w;
    auto pane = w.shownPane();
    pane->setCategory(AppContextCategory::browser);
    const std::vector<ContextTool> defaults = defaultContextTools(AppContextCategory::browser);
    ASSERT_EQ(pane->toolRows().size(), qsizetype(defaults.size()));
    QPushButton* add = button(pane.get(), "Adicionar ferramenta");
    ASSERT_TRUE(add);
    EXPECT_EQ(menuEntries(add).size(), qsizetype(allContextTools.size() - defaults.size()));
    EXPECT_FALSE(menuEntries(add).contains(detail(defaults.front())));

    for (ContextTool tool : defaults) {
        auto* remove = pane->findChild<QWidget*>(json::toRawQString(tool))->findChild<QToolButton*>();
        remove->click();
    }
    EXPECT_TRUE(pane->toolRows().isEmpty());
    ASSERT_TRUE(w.store.settings().contextTools.contains("browser"));
    EXPECT_TRUE(w.store.settings().contextTools.at("browser").empty());
    EXPECT_EQ(menuEntries(add).size(), qsizetype(allContextTools.size()));
    add->menu()->actions().front()->trigger();
    EXPECT_EQ(w.store.settings().contextTools.at("browser"), std::vector<ContextTool>{allContextTools.front()});
    EXPECT_FALSE(w.store.settings().contextTools.contains("general"));
}

TEST(DazezAdezuPane, AnIgnoredApplicationIsAddedOnceNamedAndRemoved) {
    World w;
    auto pane = w.shownPane();
    QPushButton* add = button(pane.get(), "Adicionar app…");
    ASSERT_TRUE(add);
    w.choosers.apps = {"org.example.Cofre", "org.example.Cofre", "org.example.Removido"};
    add->click();
    add->click();
    add->click();
    add->click();  // cancelled
    EXPECT_EQ(w.store.settings().dazezAdezuIgnoredApps,
              (std::vector<QString>{"org.example.Cofre", "org.example.Removido"}));
    EXPECT_EQ(pane->ignoredNames(), (QStringList{"Cofre de Senhas", "org.example.Removido"}));
    pane->findChild<QWidget*>("org.example.Removido")->findChild<QToolButton*>()->click();
    EXPECT_EQ(w.store.settings().dazezAdezuIgnoredApps, std::vector<QString>{"org.example.Cofre"});
}

// The window's panes: this one over the world, the radial menu's a stand-in counted as it is made,
// or none.
struct RadialStandIn final : SettingsPaneMaker {
    World& world;
    bool offersRadial = true;
    int built = 0;

    RadialStandIn(World& w, bool radial) : world(w), offersRadial(radial) {}
    QWidget* makePane(SettingsPane pane, SettingsNavigation& navigation) override {
        if (pane == SettingsPane::dazezAdezu)
            return new DazezAdezuPane(world.store, &world.profiles, &world.apps, nullptr, &world.menus, nullptr,
                                      &world.choosers, &navigation);
        if (pane != SettingsPane::radial || !offersRadial) return nullptr;
        ++built;
        auto* radial = new QWidget;
        radial->setObjectName("radial");
        return radial;
    }
};

TEST(DazezAdezuPane, TheWindowBuildsTheRadialPaneAfreshAtEachSelection) {
    World w;
    SettingsNavigation navigation;
    RadialStandIn panes(w, true);
    SettingsWindow window(panes, navigation, nullptr);
    navigation.setPane(SettingsPane::radial);
    EXPECT_EQ(window.pane()->objectName(), "radial");
    navigation.setPane(SettingsPane::dazezAdezu);
    EXPECT_TRUE(qobject_cast<DazezAdezuPane*>(window.pane()));
    navigation.setPane(SettingsPane::radial);
    EXPECT_EQ(panes.built, 2);

    // Without a radial pane the entry stays empty.
    SettingsNavigation other;
    RadialStandIn none(w, false);
    SettingsWindow plain(none, other, nullptr);
    other.setPane(SettingsPane::radial);
    EXPECT_EQ(plain.pane()->objectName(), "emptyPane");
}
