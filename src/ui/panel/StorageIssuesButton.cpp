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
#include <type_traits>

#include <cmath>

namespace velto {

namespace {
constexpr double kSymbolPoints = 12;
// The system orange.
QColor warningColor() { return kit::srgb(1.0, 0.624, 0.039, 0.9); }

// In the order the problems are listed.
std::array<StorageIssueSource*, 9> allStores(const StorageIssueSources& s) {
    return {s.shelf.get(),    s.clipboard.get(), s.captures.get(), s.timers.get(), s.notes.get(),
            s.profiles.get(), s.activity.get(),  s.settings.get(), s.studio.get()};
}

// A store that reports its own load and save problems and tells when they change. The shelf
// signals each of them on its own, and counts the files that could not go back.
template <class Center>
class StoreIssuesOf final : public StorageIssueSource {
public:
    explicit StoreIssuesOf(Center& store) : m_store(&store) {
        if constexpr (std::is_same_v<Center, ShelfStore>) {
            for (auto signal : {&ShelfStore::loadIssueChanged, &ShelfStore::lastSaveErrorChanged,
                                &ShelfStore::lastReturnFailureChanged})
                connect(&store, signal, this, &StorageIssueSource::issuesChanged);
        } else {
            connect(&store, &Center::issuesChanged, this, &StorageIssueSource::issuesChanged);
        }
    }
    std::optional<QString> loadIssue() const override { return m_store ? m_store->loadIssue() : std::nullopt; }
    std::optional<QString> lastSaveError() const override {
        return m_store ? m_store->lastSaveError() : std::nullopt;
    }
    void dismissIssues() override {
        if (m_store) m_store->dismissIssues();
    }
    std::optional<int> returnFailures() const override {
        if constexpr (std::is_same_v<Center, ShelfStore>) return m_store ? m_store->lastReturnFailure() : std::nullopt;
        else return std::nullopt;
    }

private:
    QPointer<Center> m_store;
};

// The settings' notice as read at start-up; dismissed here alone.
class SettingsIssues final : public StorageIssueSource {
public:
    explicit SettingsIssues(const SettingsStore& settings) : m_notice(settings.loadIssue()) {}
    std::optional<QString> loadIssue() const override {
        if (m_dismissed) return std::nullopt;
        return m_notice;
    }
    std::optional<QString> lastSaveError() const override { return std::nullopt; }
    void dismissIssues() override { m_dismissed = true; }

private:
    std::optional<QString> m_notice;
    bool m_dismissed = false;
};
}  // namespace

std::unique_ptr<StorageIssueSource> storageIssueSource(ActivityCenter& activity) {
    return std::make_unique<StoreIssuesOf<ActivityCenter>>(activity);
}
std::unique_ptr<StorageIssueSource> storageIssueSource(TimerCenter& timers) {
    return std::make_unique<StoreIssuesOf<TimerCenter>>(timers);
}
std::unique_ptr<StorageIssueSource> storageIssueSource(ClipboardStore& clipboard) {
    return std::make_unique<StoreIssuesOf<ClipboardStore>>(clipboard);
}
std::unique_ptr<StorageIssueSource> storageIssueSource(CaptureStore& captures) {
    return std::make_unique<StoreIssuesOf<CaptureStore>>(captures);
}
std::unique_ptr<StorageIssueSource> storageIssueSource(ProfileStore& profiles) {
    return std::make_unique<StoreIssuesOf<ProfileStore>>(profiles);
}
std::unique_ptr<StorageIssueSource> storageIssueSource(StudioStore& studio) {
    return std::make_unique<StoreIssuesOf<StudioStore>>(studio);
}
std::unique_ptr<StorageIssueSource> storageIssueSource(NotesStore& notes) {
    return std::make_unique<StoreIssuesOf<NotesStore>>(notes);
}
std::unique_ptr<StorageIssueSource> storageIssueSource(ShelfStore& shelf) {
    return std::make_unique<StoreIssuesOf<ShelfStore>>(shelf);
}
std::unique_ptr<StorageIssueSource> storageIssueSource(const SettingsStore& settings) {
    return std::make_unique<SettingsIssues>(settings);
}

std::optional<QString> StorageIssuesButton::returnFailureMessage(std::optional<int> count) {
    if (!count || *count < 1) return std::nullopt;
    if (*count == 1) return QStringLiteral("Mesa: 1 arquivo não pôde voltar à pasta de origem e continua na Mesa.");
    return QStringLiteral("Mesa: %1 arquivos não puderam voltar à pasta de origem e continuam na Mesa.").arg(*count);
}

QStringList StorageIssuesButton::messages(const StorageIssueSources& s) {
    QStringList out;
    for (const StorageIssueSource* store : allStores(s)) {
        if (!store) continue;
        if (auto text = store->loadIssue()) out << *text;
        if (auto text = store->lastSaveError()) out << *text;
    }
    if (s.shelf)
        if (auto line = returnFailureMessage(s.shelf->returnFailures())) out << *line;
    return out;
}

StorageIssuesButton::StorageIssuesButton(StorageIssueSources* sources, AppCommands& commands, QWidget* parent)
    : QAbstractButton(parent), m_sources(sources), m_commands(commands),
      m_menu(new QMenu(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(QStringLiteral("Avisos de armazenamento"));
    if (m_sources)
        for (StorageIssueSource* store : allStores(*m_sources))
            if (store) connect(store, &StorageIssueSource::issuesChanged, this, &StorageIssuesButton::refresh);
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
    refresh();
}

StorageIssuesButton::~StorageIssuesButton() = default;

void StorageIssuesButton::refresh() {
    const QStringList next = m_sources ? messages(*m_sources) : QStringList();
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
    if (m_sources)
        for (StorageIssueSource* store : allStores(*m_sources))
            if (store) store->dismissIssues();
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
