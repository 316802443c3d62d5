#include "ui/panel/StorageIssuesButton.h"

#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/context/ProfileStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "core/timers/TimerCenter.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/support/AppCommands.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>

#include <array>
#include <memory>

#include <cmath>

namespace velto {

namespace {
constexpr double kSymbolPoints = 12;
// The system orange.
QColor warningColor() { return kit::srgb(1.0, 0.624, 0.039, 0.9); }

// In the order the problems are listed.
std::array<const std::optional<StorageIssueSources::Store>*, 9> allStores(const StorageIssueSources& s) {
    return {&s.shelf,    &s.clipboard, &s.captures, &s.timers, &s.notes,
            &s.profiles, &s.activity,  &s.settings, &s.studio};
}
}  // namespace

namespace {
// A store that reports its own load and save problems and tells when they change.
template <class Center>
StorageIssueSources::Store issuesOf(Center& store) {
    StorageIssueSources::Store s;
    QPointer<Center> center(&store);
    s.loadIssue = [center]() -> std::optional<QString> { return center ? center->loadIssue() : std::nullopt; };
    s.lastSaveError = [center]() -> std::optional<QString> { return center ? center->lastSaveError() : std::nullopt; };
    s.dismissIssues = [center] {
        if (center) center->dismissIssues();
    };
    s.observe = [center](QObject* context, std::function<void()> changed) {
        if (center) QObject::connect(center, &Center::issuesChanged, context, std::move(changed));
    };
    return s;
}
}  // namespace

StorageIssueSources::Store storageIssueSource(ActivityCenter& activity) { return issuesOf(activity); }

StorageIssueSources::Store storageIssueSource(TimerCenter& timers) { return issuesOf(timers); }
StorageIssueSources::Store storageIssueSource(ClipboardStore& clipboard) { return issuesOf(clipboard); }
StorageIssueSources::Store storageIssueSource(CaptureStore& captures) { return issuesOf(captures); }
StorageIssueSources::Store storageIssueSource(ProfileStore& profiles) { return issuesOf(profiles); }
StorageIssueSources::Store storageIssueSource(StudioStore& studio) { return issuesOf(studio); }

StorageIssueSources::Store storageIssueSource(const SettingsStore& settings) {
    StorageIssueSources::Store s;
    const std::optional<QString> notice = settings.loadIssue();
    auto dismissed = std::make_shared<bool>(false);
    s.loadIssue = [notice, dismissed]() -> std::optional<QString> {
        if (*dismissed) return std::nullopt;
        return notice;
    };
    s.dismissIssues = [dismissed] { *dismissed = true; };
    return s;
}

StorageIssueSources::Store storageIssueSource(ShelfStore& shelf) {
    StorageIssueSources::Store s;
    QPointer<ShelfStore> store(&shelf);
    s.loadIssue = [store]() -> std::optional<QString> { return store ? store->loadIssue() : std::nullopt; };
    s.lastSaveError = [store]() -> std::optional<QString> { return store ? store->lastSaveError() : std::nullopt; };
    s.dismissIssues = [store] {
        if (store) store->dismissIssues();
    };
    s.observe = [store](QObject* context, std::function<void()> changed) {
        if (!store) return;
        for (auto signal : {&ShelfStore::loadIssueChanged, &ShelfStore::lastSaveErrorChanged,
                            &ShelfStore::lastReturnFailureChanged})
            QObject::connect(store, signal, context, changed);
    };
    return s;
}

std::function<std::optional<int>()> shelfReturnFailures(ShelfStore& shelf) {
    return [store = QPointer<ShelfStore>(&shelf)]() -> std::optional<int> {
        return store ? store->lastReturnFailure() : std::nullopt;
    };
}

std::optional<QString> StorageIssuesButton::returnFailureMessage(std::optional<int> count) {
    if (!count || *count < 1) return std::nullopt;
    if (*count == 1) return QStringLiteral("Mesa: 1 arquivo não pôde voltar à pasta de origem e continua na Mesa.");
    return QStringLiteral("Mesa: %1 arquivos não puderam voltar à pasta de origem e continuam na Mesa.").arg(*count);
}

StorageIssueSources::Store storageIssueSource(NotesStore& notes) {
    StorageIssueSources::Store s;
    QPointer<NotesStore> store(&notes);
    s.loadIssue = [store]() -> std::optional<QString> { return store ? store->loadIssue() : std::nullopt; };
    s.lastSaveError = [store]() -> std::optional<QString> { return store ? store->lastSaveError() : std::nullopt; };
    s.dismissIssues = [store] {
        if (store) store->dismissIssues();
    };
    s.observe = [store](QObject* context, std::function<void()> changed) {
        if (store) QObject::connect(store, &NotesStore::issuesChanged, context, std::move(changed));
    };
    return s;
}

QStringList StorageIssuesButton::messages(const StorageIssueSources& s) {
    QStringList out;
    auto take = [&out](const std::function<std::optional<QString>()>& read) {
        if (!read) return;
        if (auto text = read()) out << *text;
    };
    for (const auto* store : allStores(s)) {
        if (!*store) continue;
        take((*store)->loadIssue);
        take((*store)->lastSaveError);
    }
    if (s.shelfReturnFailures)
        if (auto line = returnFailureMessage(s.shelfReturnFailures())) out << *line;
    return out;
}

StorageIssuesButton::StorageIssuesButton(StorageIssueSources sources, AppCommands& commands, QWidget* parent)
    : QAbstractButton(parent), m_sources(std::move(sources)), m_commands(commands),
      m_menu(new QMenu(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(QStringLiteral("Avisos de armazenamento"));
    for (const auto* store : allStores(m_sources))
        if (*store && (*store)->observe) (*store)->observe(this, [this] { refresh(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
    refresh();
}

StorageIssuesButton::~StorageIssuesButton() = default;

void StorageIssuesButton::refresh() {
    const QStringList next = messages(m_sources);
    if (next == m_messages && !m_menu->isEmpty()) return;
    m_messages = next;
    setToolTip(m_messages.join(QLatin1Char('\n')));
    rebuildMenu();
    // Nothing to report: nothing drawn, no room taken.
    setVisible(!m_messages.isEmpty());
    update();
    kit::contentChanged(this);
}

void StorageIssuesButton::rebuildMenu() {
    m_menu->clear();
    for (const QString& line : m_messages) {
        QAction* item = m_menu->addAction(line);
        item->setObjectName(line);
        item->setEnabled(false);
    }
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Abrir Ajustes › Dados"), this, [this] {
        m_commands.openSettings(SettingsPane::data);
    });
    m_menu->addAction(QStringLiteral("Dispensar avisos"), this, [this] { dismissAll(); });
}

void StorageIssuesButton::dismissAll() {
    for (const auto* store : allStores(m_sources))
        if (*store && (*store)->dismissIssues) (*store)->dismissIssues();
    refresh();
}

QSize StorageIssuesButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(kit::symbolExtent(kSymbolPoints)));
    return {side, side};
}

void StorageIssuesButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    kit::drawSymbol(p, rect(), QStringLiteral("exclamationmark.triangle.fill"), kSymbolPoints, warningColor());
}

}  // namespace velto
