// The hover preview and the expanded panel.

#include "ViewsTestSupport.h"

#include "core/activity/ActivityCenter.h"
#include "core/context/ProfileStore.h"
#include "core/notes/NotesStore.h"
#include "core/persistence/DataCipher.h"
#include "core/settings/SettingsStore.h"
#include "platform/memory/MemoryCalendarStore.h"
#include "support/FakeStoreIssues.h"
#include "support/FixedHotKeyTexts.h"
#include "support/ObeyFilePermissions.h"
#include "support/OddFiles.h"
#include "support/RecordingCommands.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/EmptyModulesView.h"
#include "ui/kit/FeedbackToast.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/ModuleFailureView.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/notch/PanelSelection.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/LiveActivityChip.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/ModuleOverflowButton.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/NotchTopBand.h"
#include "ui/panel/PreviewContent.h"
#include "ui/panel/StorageIssuesButton.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

constexpr QSizeF kNotch{190, 32};

struct Preview : test::ViewWorld {
    test::FixedHotKeyTexts hotKeys;
    MemoryCalendarStore calendarStore;
    CalendarService calendar{calendarStore, std::nullopt,
                             [](const QUrl&, QObject*, std::function<void(CalendarService::DownloadResult)>) {}, clock};
    std::unique_ptr<PreviewContent> view;
    Preview() {
        calendarStore.setCalendars({{"work", "Trabalho", std::array<double, 3>{0.9, 0.3, 0.3}, true}});
        hotKeys.toggle = QStringLiteral("Alt+Super+N");
        view = std::make_unique<PreviewContent>(clock, &activity, &hotKeys, &calendar, nullptr, nullptr, nullptr, true,
                                                QLocale(QLocale::Portuguese, QLocale::Brazil));
        view->setNotchHeight(kNotch.height());
        view->resize(420, static_cast<int>(kNotch.height()) + PreviewContent::kRowHeight);
        view->show();
    }
    // The calendar's one meeting, half an hour from `start`, as the calendar reads it again.
    void meeting(const QString& title, const QDateTime& start) {
        if (calendarStore.event("pauta")) calendarStore.remove("pauta", {});
        CalendarStore::Event e;
        e.id = "pauta";
        e.calendarID = "work";
        e.title = title;
        e.start = start;
        e.end = start.addSecs(1800);
        calendarStore.addEvent(e);
        calendar.refresh();
    }
};

}  // namespace

TEST(PreviewView, ClockAndHintBelowTheNotch) {
    Preview p;
    EXPECT_EQ(p.view->timeText()->text(), "14:05");
    EXPECT_EQ(p.view->dateText()->text(), "quinta-feira, 1 de janeiro");
    EXPECT_EQ(p.view->currentItem(), PreviewContent::Item::hint);
    auto caps = p.view->itemView()->findChildren<kit::KeyCap*>();
    ASSERT_EQ(caps.size(), 1);
    EXPECT_EQ(caps.front()->text(), "Alt+Super+N");

    // The row lies in the 54 points under the notch, padded 18, the item at the trailing end.
    const QWidget* clock = p.view->timeText()->parentWidget();
    EXPECT_EQ(clock->x(), 18);
    EXPECT_GE(clock->y(), 32);
    EXPECT_NEAR(clock->geometry().center().y(), 32 + 27, 1);
    EXPECT_EQ(p.view->itemView()->geometry().right() + 1, 420 - 18);
    EXPECT_NEAR(p.view->itemView()->geometry().center().y(), 32 + 27, 1);

    // The clock turns over at the minute.
    p.clock.advance(60);
    EXPECT_EQ(p.view->timeText()->text(), "14:06");

    // Without a toggle hot key the hint stands alone.
    p.hotKeys.toggle.reset();
    p.view->refresh();
    EXPECT_TRUE(p.view->itemView()->findChildren<kit::KeyCap*>().isEmpty());
}

TEST(PreviewView, NextEventWithinTwoHoursThenLiveActivityFirst) {
    Preview p;
    p.meeting("Reunião de pauta", p.clock.now().addSecs(7199));
    p.view->refresh();
    EXPECT_EQ(p.view->currentItem(), PreviewContent::Item::event);
    auto texts = p.view->itemView()->findChildren<kit::Text*>();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->text(), "Reunião de pauta");
    EXPECT_EQ(texts[1]->text(), "às 16:04");
    EXPECT_LE(texts[0]->parentWidget()->width(), 170);

    p.meeting("Reunião de pauta", p.clock.now().addSecs(7200));
    p.view->refresh();
    EXPECT_EQ(p.view->currentItem(), PreviewContent::Item::hint);

    // A change of the calendar is seen without anything else happening.
    p.meeting("Reunião de pauta", p.clock.now().addSecs(600));
    EXPECT_EQ(p.view->currentItem(), PreviewContent::Item::event);

    auto job = p.live("job");
    job.progress = 0.5;
    p.activity.upsert(job);
    EXPECT_EQ(p.view->currentItem(), PreviewContent::Item::liveActivity);
    auto* chip = qobject_cast<LiveActivityChip*>(p.view->itemView());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->titleText()->text(), "Convertendo job");
    EXPECT_EQ(chip->ring()->size(), QSize(15, 15));
    EXPECT_TRUE(chip->statusText()->text() == "50%");
}

namespace {

struct Panel : test::ViewWorld {
    std::vector<test::FakeModule*> byIndex;
    QString selectedID;
    bool searching = false;
    std::vector<QString> calls;
    test::RecordingCommands commands{calls};
    std::optional<QString> failureOf;

    // The panel's selection as the fixture holds it; a switch is recorded and shown at once.
    struct Selection : PanelSelection {
        Panel& p;
        explicit Selection(Panel& panel) : p(panel) {}
        NotchModule* selectedModule() const override {
            if (p.byIndex.empty()) return nullptr;
            for (auto* m : p.byIndex)
                if (m->id() == p.selectedID) return m;
            return p.byIndex.front();
        }
        void selectModule(const QString& id) override {
            p.calls.push_back("select " + id);
            p.selectedID = id;
            p.view->refresh();
        }
        bool isSearching() const override { return p.searching; }
    } selection{*this};
    std::unique_ptr<ExpandedContent> view;

    explicit Panel(int modules, double coreWidth, bool radial = false) {
        for (int i = 1; i <= modules; ++i) {
            auto m = std::make_unique<test::FakeModule>(QStringLiteral("m%1").arg(i));
            byIndex.push_back(m.get());
            this->modules.registerModule(std::move(m));
        }
        settings.update([radial](AppSettings& s) { s.radialEnabled = radial; });
        view = std::make_unique<ExpandedContent>(clock, settings, this->modules, selection, commands, &activity);
        view->setGeometryInputs(kNotch, coreWidth);
        view->resize(static_cast<int>(coreWidth), static_cast<int>(kNotch.height()) + 172);
        view->show();
        settle();
    }
};

}  // namespace

TEST(ExpandedView, TabsSplitAroundTheNotchWithOverflow) {
    // Core 700: half band (700 − 202) / 2 − 14 = 235: 6 tabs left; right 235 − 132 = 103: 2, one
    // of them given to the overflow button.
    Panel p(12, 700);
    const auto left = p.view->leftTabs(), right = p.view->rightTabs();
    ASSERT_EQ(left.size(), 6u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0]->module()->id(), "m7");
    EXPECT_TRUE(p.view->overflowButton()->isVisibleTo(p.view.get()));
    EXPECT_EQ(test::ids(p.view->overflowButton()->modules()),
              QStringList({"m8", "m9", "m10", "m11", "m12"}));

    // Tabs: 34 × 26, 2 apart, from the band's left edge (14 of padding), centred on the band.
    for (std::size_t i = 0; i < left.size(); ++i) {
        const QRect r(left[i]->mapTo(p.view.get(), QPoint()), left[i]->size());
        EXPECT_EQ(r.size(), QSize(34, 26));
        EXPECT_EQ(r.left(), 14 + static_cast<int>(i) * 36);
        EXPECT_EQ(r.top(), 3);  // (32 − 26) / 2
    }
    EXPECT_TRUE(left[0]->isSelected());
    EXPECT_EQ(left[2]->toolTip(), "M3 (Ctrl+3)");
    // Nothing of the header lies over the notch (its width plus 6 each side).
    const int gapLeft = (700 - 190) / 2 - 6, gapRight = (700 + 190) / 2 + 6;
    std::vector<QWidget*> parts{p.view->overflowButton(), p.view->searchButton(), p.view->settingsButton()};
    for (auto* tab : left) parts.push_back(tab);
    for (auto* tab : right) parts.push_back(tab);
    for (QWidget* w : parts) {
        const QRect r(w->mapTo(p.view.get(), QPoint()), w->size());
        EXPECT_TRUE(r.right() < gapLeft || r.left() >= gapRight) << r.left() << " " << r.right();
    }
    // The settings button closes the header at the right edge, inside the padding.
    const QRect gear(p.view->settingsButton()->mapTo(p.view.get(), QPoint()), p.view->settingsButton()->size());
    EXPECT_EQ(gear.right() + 1, 700 - 14);
    EXPECT_FALSE(p.view->radialButton()->isVisibleTo(p.view.get()));
    EXPECT_FALSE(p.view->storageButton()->isVisibleTo(p.view.get()));
    EXPECT_EQ(p.view->searchButton()->toolTip(), "Buscar (Ctrl+Alt+K)");

    // Choosing a module from the overflow selects it and it takes the last tab's place.
    p.view->overflowButton()->menu()->findChild<QAction*>("m11")->trigger();
    EXPECT_EQ(p.calls.back(), "select m11");
    EXPECT_EQ(p.view->rightTabs()[0]->module()->id(), "m11");
    EXPECT_TRUE(p.view->rightTabs()[0]->isSelected());
    EXPECT_FALSE(p.view->leftTabs()[0]->isSelected());
    EXPECT_EQ(p.view->rightTabs()[0]->toolTip(), "M11");
    // Its view is shown in the content area, below the header, padded.
    p.settle();
    ASSERT_NE(p.view->contentView(), nullptr);
    EXPECT_EQ(p.view->contentView()->objectName(), "view-m11");
    const QRect area(p.view->contentArea()->mapTo(p.view.get(), QPoint()), p.view->contentArea()->size());
    EXPECT_EQ(area, QRect(10, 32 + 6, 700 - 20, 172 - 6 - 10));
    EXPECT_EQ(p.view->contentView()->size(), area.size());
}

TEST(ExpandedView, HeaderButtonsCloseFirstThenCall) {
    Panel p(3, 1160, true);
    EXPECT_TRUE(p.view->radialButton()->isVisibleTo(p.view.get()));
    EXPECT_EQ(p.view->radialButton()->toolTip(), "Radial Actions — segurar Ctrl direito em qualquer app");
    EXPECT_EQ(p.view->settingsButton()->toolTip(), "Ajustes (Ctrl+,)");
    EXPECT_EQ(p.view->leftTabs().size(), 3u);

    QTest::mouseClick(p.view->searchButton(), Qt::LeftButton);
    EXPECT_EQ(p.calls, std::vector<QString>{"close"});
    p.clock.advance(0.14);
    EXPECT_EQ(p.calls.size(), 1u);
    p.clock.advance(0.02);
    EXPECT_EQ(p.calls.back(), "search");

    p.calls.clear();
    QTest::mouseClick(p.view->radialButton(), Qt::LeftButton);
    p.clock.advance(0.17);
    EXPECT_EQ(p.calls, std::vector<QString>{"close"});
    p.clock.advance(0.02);
    EXPECT_EQ(p.calls.back(), "radial");

    p.calls.clear();
    QTest::mouseClick(p.view->settingsButton(), Qt::LeftButton);
    EXPECT_EQ(p.calls, (std::vector<QString>{"close", "settings -"}));

    // Turning the radial button off gives its room back to the tabs.
    p.settings.update([](AppSettings& s) { s.radialEnabled = false; });
    EXPECT_FALSE(p.view->radialButton()->isVisibleTo(p.view.get()));
}

// The pointer resting on the radial button readies the menu's opening, as a key going down would;
// passing over it does not.
TEST(ExpandedView, ThePointerRestingOnTheRadialButtonReadiesTheMenu) {
    Panel p(3, 1160, true);
    kit::NotchIconButton* button = p.view->radialButton();
    const auto enter = [button] {
        QEnterEvent e(QPointF(4, 4), button->mapToGlobal(QPointF(4, 4)), button->mapToGlobal(QPointF(4, 4)));
        QApplication::sendEvent(button, &e);
    };
    const auto leave = [button] {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(button, &e);
    };
    const double rest = ExpandedContent::kRadialRest;
    enter();
    p.clock.advance(rest / 2);
    leave();
    p.clock.advance(rest);
    EXPECT_EQ(p.commands.radialPrepares, 0) << "passing over";
    enter();
    p.clock.advance(rest);
    EXPECT_EQ(p.commands.radialPrepares, 1);
    EXPECT_TRUE(p.calls.empty()) << "nothing opened or closed";
}

TEST(ExpandedView, ContentAreaChoices) {
    Panel none(0, 1160);
    EXPECT_EQ(none.view->currentContent(), ExpandedContent::ContentKind::empty);
    auto* empty = qobject_cast<kit::EmptyModulesView*>(none.view->contentView());
    ASSERT_NE(empty, nullptr);
    empty->settingsButton()->click();
    EXPECT_EQ(none.calls.back(), "settings modules");
    EXPECT_TRUE(none.view->leftTabs().empty());

    // A failed module keeps its tab and shows the failure panel with a retry.
    struct Failing : test::FakeModule {
        using FakeModule::FakeModule;
        std::expected<void, QString> activate() override { return std::unexpected(QStringLiteral("sem acesso")); }
    };
    Panel p(0, 1160);
    auto failing = std::make_unique<Failing>(QStringLiteral("mail"));
    p.byIndex.push_back(failing.get());
    p.modules.registerModule(std::move(failing));
    p.modules.activateIfNeeded(*p.byIndex.front());
    p.settle();
    EXPECT_EQ(p.view->currentContent(), ExpandedContent::ContentKind::failure);
    EXPECT_NE(qobject_cast<kit::ModuleFailureView*>(p.view->contentView()), nullptr);
    EXPECT_EQ(p.view->leftTabs().size(), 1u);

    // The search replaces even the failure panel.
    p.searching = true;
    p.view->refresh();
    EXPECT_EQ(p.view->currentContent(), ExpandedContent::ContentKind::search);
}

TEST(ExpandedView, FeedbackToastFloatsAtTheBottom) {
    Panel p(2, 1160);
    EXPECT_EQ(p.view->toast(), nullptr);
    p.postFeedback(QStringLiteral("Arquivo movido"));
    p.settle();
    ASSERT_NE(p.view->toast(), nullptr);
    const QRect pill = p.view->toast()->pillRect().translated(p.view->toast()->pos());
    EXPECT_EQ(pill.bottom() + 1, p.view->height() - 12);
    EXPECT_NEAR(pill.center().x(), 1160 / 2, 1);
    p.activity.dismissFeedback(std::nullopt);
    p.settle();
    EXPECT_EQ(p.view->toast(), nullptr);
    EXPECT_TRUE(p.view->findChildren<kit::FeedbackToast*>().isEmpty());
}

TEST(StorageIssues, ShownWhileAStoreReportsAndDismissedInOrder) {
    std::vector<QString> dismissed;
    StorageIssueSources sources;
    test::FakeStoreIssues::in(sources.shelf, "shelf", &dismissed);
    test::FakeStoreIssues& clipboard = test::FakeStoreIssues::in(sources.clipboard, "clipboard", &dismissed);
    test::FakeStoreIssues::in(sources.captures, "captures", &dismissed);
    test::FakeStoreIssues::in(sources.timers, "timers", &dismissed);
    test::RecordingCommands commands;
    StorageIssuesButton button(&sources, commands);
    EXPECT_TRUE(button.isHidden());

    clipboard.save = QStringLiteral("Área de transferência: não foi possível salvar (sem espaço).");
    clipboard.changed();
    EXPECT_FALSE(button.isHidden());
    EXPECT_EQ(button.toolTip(), *clipboard.save);
    EXPECT_EQ(button.accessibleName(), "Avisos de armazenamento");
    const auto items = button.menu()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), *clipboard.save);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "Abrir Ajustes › Dados");
    EXPECT_EQ(items[3]->text(), "Dispensar avisos");

    items[2]->trigger();
    EXPECT_EQ(commands.calls(), std::vector<QString>{"settings data"});
    EXPECT_FALSE(button.isHidden());  // the warnings stay

    button.menu()->actions()[3]->trigger();
    EXPECT_EQ(dismissed, (std::vector<QString>{"shelf", "clipboard", "captures", "timers"}));
    EXPECT_TRUE(button.isHidden());
}

// A data file the reader refuses is reported in the panel's warning by name, for the activity
// history and for the settings alike; dismissing hides both, and nothing is written over.
TEST(StorageIssues, RefusedFilesOfTheHistoryAndTheSettingsAreListed) {
    test::ScratchDir dir;
    ManualClock clock(QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
    const QString history = dir.file("activity-history.json");
    const QString settingsFile = dir.file("settings.json");
    test::makeOddFile(test::OddFile::pipe, history, 0);
    test::makeOddFile(test::OddFile::deviceLink, settingsFile, 0);

    ActivityCenter activity(ActivityCenter::Store(history, std::nullopt, clock), 30, clock);
    SettingsStore settings(settingsFile, 0.3, clock);
    StorageIssueSources sources;
    sources.activity = storageIssueSource(activity);
    sources.settings = storageIssueSource(settings);
    test::RecordingCommands commands;
    StorageIssuesButton button(&sources, commands);
    const QStringList expected = {
        "Atividade: activity-history.json não é um arquivo comum (é um pipe nomeado) e não foi aberto. A lista "
        "recomeçou vazia; nada será gravado enquanto ele estiver no lugar.",
        "Não foi possível ler as configurações salvas. settings.json não é um arquivo comum (é um dispositivo de "
        "caracteres) e não foi aberto. As alterações não serão salvas nesta sessão para não sobrescrever o arquivo.",
    };
    EXPECT_EQ(button.currentMessages(), expected);
    EXPECT_FALSE(button.isHidden());

    // A refused save is what the load issue already tells: no second line.
    activity.post(ActivityEvent::make(clock, "checkmark", "Pronto", FeedbackStyle::success, "test"));
    activity.flush();
    EXPECT_EQ(activity.lastSaveError(), std::nullopt);
    EXPECT_EQ(button.currentMessages(), expected);

    button.dismissAll();
    EXPECT_TRUE(button.currentMessages().isEmpty());
    EXPECT_TRUE(button.isHidden());
    EXPECT_TRUE(QFileInfo(settingsFile).isSymLink());
    EXPECT_EQ(QFileInfo(history).isFile(), false);
}

// Profiles that cannot be read are listed after the notes, labelled as the profiles.
TEST(StorageIssues, ProfilesThatCannotBeReadAreListedAfterTheNotes) {
    test::ScratchDir dir;
    ManualClock clock(QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
    test::writeAll(dir.file("notes.json"), "[]");
    test::writeAll(dir.file("profiles.json"), R"({"custom":[]})");
    NotesStore notes(dir.file("notes.json"), std::nullopt, clock);
    ProfileStore profiles(dir.file("profiles.json"), std::nullopt, clock);
    StorageIssueSources sources;
    sources.profiles = storageIssueSource(profiles);
    sources.notes = storageIssueSource(notes);
    test::RecordingCommands commands;
    StorageIssuesButton button(&sources, commands);
    const QStringList messages = button.currentMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("Notas: ")) << messages[0].toStdString();
    EXPECT_EQ(messages[1], "Perfis: os dados salvos estavam ilegíveis e foram isolados em profiles.corrupt-1767225600.json. A lista "
                           "recomeçou vazia.");

    button.dismissAll();
    EXPECT_TRUE(button.isHidden());
    EXPECT_EQ(profiles.loadIssue(), std::nullopt);
    // A change the store reports shows the warning again.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        test::ObeyFilePermissions obey;
        profiles.recordMenuUse({"Editar", "Colar"}, "app");
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(button.isHidden());
    ASSERT_EQ(button.currentMessages().size(), 1);
    EXPECT_TRUE(button.currentMessages()[0].startsWith("Perfis: não foi possível salvar")) << button.currentMessages()[0].toStdString();
}

// Notes sealed under a key this run lacks: the warning says so and the file stays as it is; once
// dismissed, the next save that cannot be made says so again.
TEST(StorageIssues, NotesThatCannotBeReadOrWrittenAreListedAfterTheTimers) {
    test::ScratchDir dir;
    ManualClock clock(QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
    const QString file = dir.file("notes.json");
    const QByteArray sealed =
        DataCipher::create(QByteArray(DataCipher::keyLength, 'a'))->seal(R"({"notes":[],"tasks":[]})").value();
    test::writeAll(file, sealed);
    NotesStore notes(file, DataCipher::create(QByteArray(DataCipher::keyLength, 'b')).value(), clock);
    StorageIssueSources sources;
    sources.notes = storageIssueSource(notes);
    test::RecordingCommands commands;
    StorageIssuesButton button(&sources, commands);
    EXPECT_EQ(button.currentMessages(),
              QStringList{"Notas: os dados estão criptografados e a chave não está disponível. Nada foi alterado nem "
                          "será gravado."});

    button.dismissAll();
    EXPECT_TRUE(button.isHidden());
    notes.createNote("nesta sessão");
    notes.flush();
    EXPECT_EQ(button.currentMessages(),
              QStringList{"Notas: não foi possível salvar (Os dados estão criptografados e a chave não está "
                          "disponível. Nada foi alterado.)."});
    EXPECT_FALSE(button.isHidden());
    EXPECT_EQ(test::readAll(file), sealed);
}
