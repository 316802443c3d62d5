#include "ui/settings/ModulesPane.h"

#include "core/files/CapturesFolder.h"
#include "core/settings/SettingsStore.h"
#include "core/support/WorkerPools.h"
#include "ui/calendar/GoogleCalendarWindow.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchModule.h"
#include "ui/settings/SettingsChoosers.h"
#include "ui/support/SettingsBinding.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QFutureWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

namespace velto {

namespace {

QStringList toList(const std::vector<QString>& ids) { return QStringList(ids.begin(), ids.end()); }


}  // namespace

ModulesPane::ModulesPane(SettingsStore& settings, ModuleRegistry& modules, CalendarService* calendar,
                         SettingsChoosers* choosers, QString defaultCapturesFolder, QWidget* parent)
    : SettingsForm(settings, parent), m_modules(modules), m_calendar(calendar), m_choosers(choosers),
      m_defaultCapturesFolder(std::move(defaultCapturesFolder)) {
    showRefusal = [this](const QString& text) {
        QMessageBox::warning(this, settings_texts::windowTitle, text);
    };
    buildOrder();
    buildHomeCards();
    buildMedia();
    buildAgenda();
    buildShelf();
    buildTimers();
}

QStringList ModulesPane::listedModules() const {
    QStringList ids;
    for (const NotchModule* module : m_modules.ordered(toList(store().settings().moduleOrder)))
        ids << module->id();
    return ids;
}

void ModulesPane::move(int index, int step) {
    const QStringList listed = listedModules();
    const auto moved = movedOrder(std::vector<QString>(listed.begin(), listed.end()), index, step);
    if (!moved) return;
    store().update([&](AppSettings& a) { a.moduleOrder = *moved; });
}

void ModulesPane::setModuleVisible(const QString& id, bool visible) {
    store().update([&](AppSettings& a) { a.hiddenModules = withVisibility(a.hiddenModules, id, visible); });
}

void ModulesPane::restoreOrder() {
    store().update([](AppSettings& a) {
        a.moduleOrder.clear();
        a.hiddenModules.clear();
    });
}

void ModulesPane::buildOrder() {
    m_order = section(settings_texts::orderAndVisibility, settings_texts::modulesFooter);
    QFormLayout* restore = section({});
    auto* restoreButton = new QPushButton(settings_texts::restoreOrder);
    restore->addRow(restoreButton);
    connect(restoreButton, &QPushButton::clicked, this, &ModulesPane::restoreOrder);
    onRefresh([this] { fillOrder(); });
}

void ModulesPane::fillOrder() {
    const QStringList listed = listedModules();
    const AppSettings& a = store().settings();
    if (listed == m_shownOrder) {
        // Same rows: only the switches follow.
        for (const ModuleRow& row : m_moduleRows) {
            const QSignalBlocker blocker(row.visible);
            row.visible->setChecked(std::find(a.hiddenModules.begin(), a.hiddenModules.end(), row.id) == a.hiddenModules.end());
        }
        return;
    }
    m_shownOrder = listed;
    while (m_order->rowCount() > 0) m_order->removeRow(0);
    m_moduleRows.clear();
    const auto modules = m_modules.ordered(toList(a.moduleOrder));
    const int count = static_cast<int>(modules.size());
    for (int i = 0; i < count; ++i) {
        const NotchModule* module = modules[std::size_t(i)];
        const QString id = module->id();
        auto* row = new QWidget;
        row->setObjectName(id);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        QLabel* symbol = symbolLabel(module->symbol(), 15);
        symbol->setFixedWidth(22);
        layout->addWidget(symbol);
        layout->addWidget(new QLabel(module->title()), 1);
        QToolButton* up = symbolButton(QStringLiteral("chevron.up"), settings_texts::moveUp);
        QToolButton* down = symbolButton(QStringLiteral("chevron.down"), settings_texts::moveDown);
        up->setEnabled(i > 0);
        down->setEnabled(i < count - 1);
        auto* visible = new QCheckBox;
        visible->setAccessibleName(settings_texts::visible);
        visible->setToolTip(settings_texts::visible);
        visible->setChecked(std::find(a.hiddenModules.begin(), a.hiddenModules.end(), id) == a.hiddenModules.end());
        layout->addWidget(up);
        layout->addWidget(down);
        layout->addWidget(visible);
        // Queued: the press that moves a row rebuilds the list the button lies in.
        connect(up, &QToolButton::clicked, this, [this, i] { QMetaObject::invokeMethod(this, [this, i] { move(i, -1); }, Qt::QueuedConnection); });
        connect(down, &QToolButton::clicked, this, [this, i] { QMetaObject::invokeMethod(this, [this, i] { move(i, +1); }, Qt::QueuedConnection); });
        connect(visible, &QCheckBox::toggled, this, [this, id](bool on) { setModuleVisible(id, on); });
        m_order->addRow(row);
        m_moduleRows.push_back({id, up, down, visible});
    }
}

void ModulesPane::moveHomeCard(int index, int step) {
    const auto moved = movedHomeCards(listedHomeCards(store().settings()), index, step);
    if (!moved) return;
    store().update([&](AppSettings& a) { a.homeCardOrder = *moved; });
}

void ModulesPane::setHomeCardVisible(HomeCard card, bool visible) {
    const QString id = homecard::id(card);
    store().update([&](AppSettings& a) { a.hiddenHomeCards = withVisibility(a.hiddenHomeCards, id, visible); });
}

void ModulesPane::buildHomeCards() {
    m_cards = section(settings_texts::homeCards, settings_texts::homeCardsFooter);
    toggle(m_cards, settings_texts::promoteActive, settingsBinding(store(), &AppSettings::promoteActiveHomeCards));
    m_firstCardRow = m_cards->rowCount();
    onRefresh([this] { fillHomeCards(); });
}

void ModulesPane::fillHomeCards() {
    const AppSettings& a = store().settings();
    const std::vector<HomeCard> listed = listedHomeCards(a);
    const auto hidden = [&](HomeCard card) {
        return std::find(a.hiddenHomeCards.begin(), a.hiddenHomeCards.end(), homecard::id(card)) != a.hiddenHomeCards.end();
    };
    if (listed == m_shownCards) {
        for (const CardRow& row : m_cardRows) {
            const QSignalBlocker blocker(row.visible);
            row.visible->setChecked(!hidden(row.card));
        }
        return;
    }
    m_shownCards = listed;
    while (m_cards->rowCount() > m_firstCardRow) m_cards->removeRow(m_firstCardRow);
    m_cardRows.clear();
    const int count = static_cast<int>(listed.size());
    for (int i = 0; i < count; ++i) {
        const HomeCard card = listed[std::size_t(i)];
        auto* row = new QWidget;
        row->setObjectName(homecard::id(card));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        QLabel* symbol = symbolLabel(homecard::symbol(card), 15);
        symbol->setFixedWidth(22);
        layout->addWidget(symbol);
        layout->addWidget(new QLabel(homecard::title(card)));
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
        if (card == HomeCard::music) {
            QLabel* first = secondaryLabel(settings_texts::alwaysFirst);
            QFont small = first->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            first->setFont(small);
            layout->addWidget(first);
            layout->addStretch(1);
        } else {
            layout->addStretch(1);
            up = symbolButton(QStringLiteral("chevron.up"), settings_texts::moveUp);
            down = symbolButton(QStringLiteral("chevron.down"), settings_texts::moveDown);
            up->setEnabled(i >= 2);
            down->setEnabled(i < count - 1);
            layout->addWidget(up);
            layout->addWidget(down);
            connect(up, &QToolButton::clicked, this, [this, i] { QMetaObject::invokeMethod(this, [this, i] { moveHomeCard(i, -1); }, Qt::QueuedConnection); });
            connect(down, &QToolButton::clicked, this, [this, i] { QMetaObject::invokeMethod(this, [this, i] { moveHomeCard(i, +1); }, Qt::QueuedConnection); });
        }
        auto* visible = new QCheckBox;
        visible->setAccessibleName(settings_texts::visible);
        visible->setToolTip(settings_texts::visible);
        visible->setChecked(!hidden(card));
        layout->addWidget(visible);
        connect(visible, &QCheckBox::toggled, this, [this, card](bool on) { setHomeCardVisible(card, on); });
        m_cards->addRow(row);
        m_cardRows.push_back({card, up, down, visible});
    }
}

void ModulesPane::buildMedia() {
    QFormLayout* media = section(settings_texts::media);
    toggle(media, settings_texts::showMediaWhenCollapsed, settingsBinding(store(), &AppSettings::showMediaWhenCollapsed));
}

void ModulesPane::buildAgenda() {
    QFormLayout* agenda = section(settings_texts::agenda);
    if (m_calendar) {
        auto* connectButton = new QPushButton(settings_texts::connect);
        auto* connectRow = new QWidget;
        auto* layout = new QHBoxLayout(connectRow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(connectButton);
        layout->addStretch(1);
        addRow(agenda, settings_texts::googleCalendar, connectRow);
        CalendarService* calendar = m_calendar;
        connect(connectButton, &QPushButton::clicked, this, [this, calendar] {
            GoogleCalendarWindow::open(*calendar, palette().color(QPalette::Window).lightness() < 128);
        });
        agenda->addRow(new SubscriptionList(*calendar));
    }
    std::vector<std::pair<QString, std::int64_t>> alerts;
    for (std::int64_t n : eventAlertOptions())
        alerts.emplace_back(n == 0 ? settings_texts::noAlert : countLabel(n, CountUnit::minutesBefore), n);
    picker<std::int64_t>(agenda, settings_texts::eventAlert, alerts, settingsBinding(store(), &AppSettings::eventAlertMinutes));
}

void ModulesPane::buildShelf() {
    SettingsStore& s = store();
    QFormLayout* shelf = section(settings_texts::shelfAndCaptures);
    std::vector<std::pair<QString, std::int64_t>> days;
    for (std::int64_t n : shelfCleanOptions()) days.emplace_back(n == 0 ? settings_texts::never : countLabel(n, CountUnit::days), n);
    picker<std::int64_t>(shelf, settings_texts::shelfClean, days, settingsBinding(s, &AppSettings::shelfAutoCleanDays));

    auto* folderRow = new QWidget;
    auto* folder = new QHBoxLayout(folderRow);
    folder->setContentsMargins(0, 0, 0, 0);
    auto* path = new PathLabel;
    m_capturesPath = path;
    auto* change = new QPushButton(settings_texts::change);
    folder->addWidget(path, 1);
    folder->addWidget(change);
    addRow(shelf, settings_texts::capturesFolder, folderRow);
    connect(change, &QPushButton::clicked, this, &ModulesPane::chooseCapturesFolder);
    onRefresh([this, path] { path->setPath(QDir::toNativeSeparators(capturesFolder())); });

    picker<ScreenshotFileFormat>(shelf, settings_texts::screenshotFormat,
                                 {{QStringLiteral("PNG"), ScreenshotFileFormat::png},
                                  {QStringLiteral("JPG"), ScreenshotFileFormat::jpg},
                                  {QStringLiteral("HEIC"), ScreenshotFileFormat::heic}},
                                 settingsBinding(s, &AppSettings::screenshotFormat));
    toggle(shelf, settings_texts::copyScreenshot, settingsBinding(s, &AppSettings::copyScreenshotToClipboard));
    toggle(shelf, settings_texts::recordSystemAudio, settingsBinding(s, &AppSettings::recordSystemAudio));
    toggle(shelf, settings_texts::recordMicrophone, settingsBinding(s, &AppSettings::recordMicrophone));
}

QString ModulesPane::capturesFolder() const {
    const QString& chosen = store().settings().capturesFolderPath;
    return chosen.isEmpty() ? m_defaultCapturesFolder : chosen;
}

void ModulesPane::chooseCapturesFolder() {
    if (!m_choosers) return;
    const auto chosen = m_choosers->chooseFolder(window(), capturesFolder());
    if (!chosen || chosen->isEmpty()) return;
    // Stored as the system gives it, without a trailing slash.
    QString folder = *chosen;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, folder] {
        const std::optional<QString> refused = watcher->result();
        watcher->deleteLater();
        if (refused) {
            if (showRefusal) showRefusal(CapturesFolder::refusalText(folder, *refused));
        } else {
            store().update([&](AppSettings& a) { a.capturesFolderPath = folder; });
        }
        Q_EMIT capturesFolderChecked();
    });
    watcher->setFuture(QtConcurrent::run(WorkerPools::files(), [folder] { return CapturesFolder::refusal(folder); }));
}

void ModulesPane::buildTimers() {
    SettingsStore& s = store();
    QFormLayout* timers = section(settings_texts::timersAndPomodoro);
    toggle(timers, settings_texts::timerSound, settingsBinding(s, &AppSettings::timerSoundEnabled));
    stepper(timers, focusStepper(), settingsBinding(s, &AppSettings::pomodoro, &PomodoroConfig::focusMinutes));
    stepper(timers, shortBreakStepper(), settingsBinding(s, &AppSettings::pomodoro, &PomodoroConfig::shortBreakMinutes));
    stepper(timers, longBreakStepper(), settingsBinding(s, &AppSettings::pomodoro, &PomodoroConfig::longBreakMinutes));
    stepper(timers, cyclesStepper(), settingsBinding(s, &AppSettings::pomodoro, &PomodoroConfig::cyclesBeforeLongBreak));
    toggle(timers, settings_texts::autoAdvance, settingsBinding(s, &AppSettings::pomodoro, &PomodoroConfig::autoAdvance));
}

}  // namespace velto
