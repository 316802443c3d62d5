#include "ui/modules/shelf/TrayActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/activity/ActivityEvent.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "platform/Workspace.h"
#include "system/fileprocessing/FileOperations.h"
#include "ui/modules/shelf/FolderChooser.h"
#include "ui/modules/shelf/TrayTools.h"
#include "ui/panel/NearbyDeviceMenu.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace velto {

namespace {

const QString kWarning = QStringLiteral("exclamationmark.triangle.fill");

QStringList paths(const QList<QUrl>& urls) {
    QStringList out;
    for (const QUrl& url : urls) out << url.toLocalFile();
    return out;
}

QList<QUrl> urls(const QStringList& paths) {
    QList<QUrl> out;
    for (const QString& path : paths) out << QUrl::fromLocalFile(path);
    return out;
}

bool isFormTool(SmartTool tool) {
    switch (tool) {
    case SmartTool::editImage:
    case SmartTool::organizePDF:
    case SmartTool::duplicate:
    case SmartTool::move:
    case SmartTool::saveNote: return false;
    default: return true;
    }
}

}  // namespace

TrayActions::TrayActions(Mode mode, Services services, Host host, QObject* parent)
    : QObject(parent), m_mode(mode), m_services(services), m_host(std::move(host)) {
    desktopFolder = []() -> std::optional<QString> {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (desktop.isEmpty() || !QFileInfo(desktop).isDir()) return std::nullopt;
        return desktop;
    };
    chooseDevice = NearbyDeviceMenu::chooser(*m_host.commands);
    chooseFolder = [](const QString& prompt) { return FolderChooser::choose(prompt); };
}

// ---- state -------------------------------------------------------------------------------------

std::vector<DroppedItem> TrayActions::items() const {
    if (m_mode == Mode::result) {
        const QList<DroppedItem> dropped = m_host.droppedItems ? m_host.droppedItems() : QList<DroppedItem>();
        return std::vector<DroppedItem>(dropped.begin(), dropped.end());
    }
    return ShelfListing::shelfItems(*m_services.shelf);
}

std::vector<DroppedItem> TrayActions::targetItems() const { return ShelfListing::targetItems(items(), m_selected); }
QList<QUrl> TrayActions::targetFiles() const { return ShelfListing::fileURLs(targetItems()); }

void TrayActions::setTool(std::optional<SmartTool> tool) {
    if (tool == m_tool) return;
    m_tool = tool;
    Q_EMIT toolChanged();
}

void TrayActions::setSelected(std::optional<QUrl> selected) {
    if (selected == m_selected) return;
    m_selected = std::move(selected);
    Q_EMIT selectionChanged();
}

void TrayActions::dropChanged() {
    if (m_mode != Mode::result) return;
    setTool(std::nullopt);
    setSelected(std::nullopt);
}

// ---- reporting -----------------------------------------------------------------------------------

void TrayActions::post(const ActivityEvent& event, bool transientOnly) {
    m_services.activity->post(event, transientOnly ? ActivityCenter::Presentation::transientOnly
                                                   : ActivityCenter::Presentation::standard);
}

void TrayActions::postEvent(const QString& symbol, const QString& title, bool success, std::optional<QString> detail,
                            const QList<QUrl>& files, bool transientOnly) {
    post(ActivityEvent::make(*m_services.clock, symbol, title, success ? FeedbackStyle::success : FeedbackStyle::error,
                             shelf_texts::source, std::move(detail), files),
         transientOnly);
}

void TrayActions::unavailable(const QString& what) {
    Log::info(Log::modules(), QStringLiteral("Mesa: %1 ainda não está disponível").arg(what));
}

// ---- tools -------------------------------------------------------------------------------------

QList<QUrl> TrayActions::targetsFor(const std::optional<QList<QUrl>>& urls) {
    if (urls) {
        if (urls->size() == 1) setSelected(urls->constFirst());
        return *urls;
    }
    if (m_selected) return {*m_selected};
    return ShelfListing::fileURLs(items());
}

void TrayActions::open(SmartTool tool, std::optional<QList<QUrl>> urls) {
    const QList<QUrl> targets = targetsFor(urls);
    if (isFormTool(tool)) {
        if (!m_host.commands->offers(AppCommands::Editor::toolForm))
            return unavailable(QStringLiteral("o formulário de ") + smartTool::rawValue(tool));
        setTool(tool);
        return;
    }
    switch (tool) {
    case SmartTool::editImage:
        if (targets.isEmpty()) return;
        if (!m_host.commands->offers(AppCommands::Editor::annotation))
            return unavailable(QStringLiteral("o editor de anotações"));
        m_host.commands->closePanel();
        m_host.commands->annotate(targets.constFirst());
        return;
    case SmartTool::organizePDF:
        if (targets.isEmpty()) return;
        if (!m_host.commands->offers(AppCommands::Editor::pdfOrganizer))
            return unavailable(QStringLiteral("o organizador de PDF"));
        m_host.commands->closePanel();
        m_host.commands->organizePDF(targets.constFirst());
        return;
    case SmartTool::duplicate: return duplicate(targets);
    case SmartTool::move: return moveToChosenFolder(targets);
    case SmartTool::saveNote: return saveNote();
    default: return;
    }
}

void TrayActions::runFileJob(const QString& title, const QString& symbol, const QString& failure,
                             QString (*done)(qsizetype), FileWork work, std::function<void()> succeeded) {
    if (!m_services.jobs) return unavailable(QStringLiteral("a central de tarefas"));
    auto job = [symbol, failure, done, work = std::move(work)](JobProgress& progress) -> JobResult {
        auto result = work(progress);
        JobOutcome outcome;
        // The files stay where the user put them: the shelf is not handed them.
        outcome.offerOutputs = false;
        if (!result) {
            if (result.error().kind() == FileOperations::OperationError::Kind::cancelled)
                return std::unexpected(JobError::cancelled());
            outcome.message = failure;
            outcome.detail = result.error().description();
            outcome.style = FeedbackStyle::error;
            return outcome;
        }
        outcome.message = done(result->size());
        outcome.symbol = symbol;
        outcome.outputURLs = urls(*result);
        return outcome;
    };
    m_services.jobs->run(title, symbol, shelf_texts::source, std::move(job),
                         [succeeded = std::move(succeeded)](const JobResult& result) {
                             if (result && result->style != FeedbackStyle::error && succeeded) succeeded();
                         });
}

void TrayActions::duplicate(const QList<QUrl>& targets) {
    const QStringList sources = paths(targets);
    runFileJob(shelf_texts::duplicating, QStringLiteral("plus.square.on.square"), QStringLiteral("Não foi possível duplicar"),
               ShelfListing::duplicatedTitle,
               [sources](JobProgress& progress) { return FileOperations::duplicate(sources, progress); }, {});
}

// Closes the notch once the work is done, if this tray is still there.
std::function<void()> TrayActions::closeWhenDone() {
    return [self = QPointer<TrayActions>(this)] {
        if (self) self->m_host.commands->closePanel();
    };
}

void TrayActions::moveToChosenFolder(const QList<QUrl>& targets) {
    std::optional<QString> folder;
    if (chooseFolder) {
        // The notch stays open under the picker, and lets go however the picker ends.
        const SystemWindowHold hold = m_host.commands->holdOpenForSystemWindow();
        folder = chooseFolder(shelf_texts::moveFolderPrompt);
    }
    if (!folder) return;
    const QStringList sources = paths(targets);
    runFileJob(shelf_texts::moving, QStringLiteral("folder"), QStringLiteral("Não foi possível mover"),
               ShelfListing::movedTitle,
               [sources, folder = *folder](JobProgress& progress) { return FileOperations::move(sources, folder, progress); },
               closeWhenDone());
}

void TrayActions::saveNote() {
    if (!m_services.tools || !m_services.tools->createNote) return unavailable(QStringLiteral("o módulo Notas"));
    QStringList texts;
    for (const DroppedItem& item : items())
        if (item.kind() == DroppedItem::Kind::text) texts << item.text();
    m_services.tools->createNote(texts.join(QStringLiteral("\n\n")));
    postEvent(QStringLiteral("note.text"), QStringLiteral("Salvo em Notas"), true, std::nullopt, {}, true);
}

// ---- quick actions -------------------------------------------------------------------------------

void TrayActions::sendAirDrop(const QList<QUrl>& urls) {
    if (!m_services.nearby) return unavailable(QStringLiteral("o envio por Bluetooth"));
    m_services.nearby->offer(urls, chooseDevice);
}

void TrayActions::moveToDesktop(const QList<QUrl>& files) {
    const std::optional<QString> desktop = desktopFolder ? desktopFolder() : std::nullopt;
    if (!desktop) return;
    const QStringList sources = paths(files);
    runFileJob(shelf_texts::movingToDesktop, QStringLiteral("menubar.dock.rectangle"),
               QStringLiteral("Não foi possível mover"), ShelfListing::desktopTitle,
               [sources, desktop = *desktop](JobProgress& progress) {
                   return FileOperations::move(sources, desktop, progress);
               },
               [shelf = QPointer<ShelfStore>(m_services.shelf), close = closeWhenDone()] {
                   if (shelf) shelf->forgetMissingFiles();
                   close();
               });
}

void TrayActions::moveToTrash(const QList<QUrl>& files) {
    if (files.isEmpty()) return;
    int reached = 0;
    std::optional<QString> failure;
    for (const QUrl& url : files) {
        auto trashed = m_services.workspace->trash(url.toLocalFile());
        if (trashed) ++reached;
        else if (!failure) failure = trashed.error();
    }
    // Whatever reached the Trash leaves the shelf, the tray and the selection, also after a failure.
    m_services.shelf->forgetMissingFiles();
    const ActivityEvent event =
        failure ? ActivityEvent::make(*m_services.clock, kWarning, QStringLiteral("Não foi possível mover para o Lixo"),
                                      FeedbackStyle::error, shelf_texts::source, failure)
                : ActivityEvent::make(*m_services.clock, QStringLiteral("trash"), ShelfListing::trashTitle(reached),
                                      FeedbackStyle::success, shelf_texts::source,
                                      QStringLiteral("Dá para recuperar no Lixo do gerenciador de arquivos"));
    ActivityCenter* activity = m_services.activity;
    if (m_selected && !QFileInfo::exists(m_selected->toLocalFile())) setSelected(std::nullopt);
    // Removing the last dropped item closes the notch, and this tray with it.
    const auto removeDropped = m_host.removeDroppedItem;
    for (const QUrl& url : files)
        if (!QFileInfo::exists(url.toLocalFile()) && removeDropped) removeDropped(DroppedItem::file(url));
    activity->post(event, failure ? ActivityCenter::Presentation::standard : ActivityCenter::Presentation::transientOnly);
}

void TrayActions::openFile(const QUrl& file) { m_services.workspace->open(file); }
void TrayActions::revealFile(const QUrl& file) { m_services.workspace->reveal({file}); }

void TrayActions::revealPlace(const QList<QUrl>& files) {
    QList<QUrl> present;
    for (const QUrl& url : files)
        if (QFileInfo::exists(url.toLocalFile())) present << url;
    if (!present.isEmpty() && !ShelfListing::allInNotch(present, *m_services.shelf)) {
        m_services.workspace->reveal(present);
        return;
    }
    const std::optional<QString> folder = m_services.shelf->mesaDirectory();
    if (!folder) return;
    QDir().mkpath(*folder);
    m_services.workspace->open(QUrl::fromLocalFile(*folder));
}

void TrayActions::takeOffShelf(const ShelfItem& entry) {
    if (!m_services.jobs) return unavailable(QStringLiteral("a central de tarefas"));
    // A moved file goes back as a job: across file systems that is a whole copy.
    m_services.shelf->remove({entry.id}, *m_services.jobs);
}

// ---- sharing -------------------------------------------------------------------------------------

QList<Share::Service> TrayActions::shareServices() const {
    if (!m_services.share) return {};
    QList<QVariant> shared;
    for (const DroppedItem& item : targetItems()) shared << item.shareable();
    return m_services.share->services(shared);
}

void TrayActions::beginSharing() { m_sharing = m_host.commands->holdOpenForSystemWindow(); }

void TrayActions::share(const QString& serviceID) {
    if (!m_services.share) return;
    QList<QVariant> shared;
    for (const DroppedItem& item : targetItems()) shared << item.shareable();
    m_services.share->perform(serviceID, shared);
}

void TrayActions::endSharing() { m_sharing.release(); }

}  // namespace velto
