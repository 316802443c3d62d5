#include "ui/modules/shelf/TrayActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/activity/ActivityEvent.h"
#include "core/files/FileLooks.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "platform/Workspace.h"
#include "system/fileprocessing/FileOperations.h"
#include "core/notes/NotesStore.h"
#include "ui/modules/shelf/TrayDesktop.h"
#include "ui/modules/shelf/TrayDrop.h"

#include <QDir>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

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

TrayActions::TrayActions(Mode mode, TrayDrop* drop, AppCommands& commands, ShelfStore& shelf, JobCenter& jobs,
                         ActivityCenter& activity, Clock& clock, Workspace& workspace, Share& share,
                         NearbySender& nearby, NotesStore* notes, TrayDesktop& desktop, QObject* parent)
    : QObject(parent), m_mode(mode), m_drop(drop), m_commands(commands), m_shelf(shelf), m_jobs(jobs),
      m_activity(activity), m_clock(clock), m_workspace(workspace), m_share(share), m_nearby(nearby), m_notes(notes),
      m_desktop(desktop) {}

// ---- state -------------------------------------------------------------------------------------

std::vector<DroppedItem> TrayActions::items() const {
    if (m_mode == Mode::result) {
        const QList<DroppedItem> dropped = m_drop ? m_drop->droppedItems() : QList<DroppedItem>();
        return std::vector<DroppedItem>(dropped.begin(), dropped.end());
    }
    return ShelfListing::shelfItems(m_shelf);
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
    m_activity.post(event, transientOnly ? ActivityCenter::Presentation::transientOnly
                                                   : ActivityCenter::Presentation::standard);
}

void TrayActions::postEvent(const QString& symbol, const QString& title, bool success, std::optional<QString> detail,
                            const QList<QUrl>& files, bool transientOnly) {
    post(ActivityEvent::make(m_clock, symbol, title, success ? FeedbackStyle::success : FeedbackStyle::error,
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
        if (!m_commands.offers(AppCommands::Editor::toolForm))
            return unavailable(QStringLiteral("o formulário de ") + smartTool::rawValue(tool));
        setTool(tool);
        return;
    }
    switch (tool) {
    case SmartTool::editImage:
        if (targets.isEmpty()) return;
        if (!m_commands.offers(AppCommands::Editor::annotation))
            return unavailable(QStringLiteral("o editor de anotações"));
        m_commands.closePanel();
        m_commands.annotate(targets.constFirst());
        return;
    case SmartTool::organizePDF:
        if (targets.isEmpty()) return;
        if (!m_commands.offers(AppCommands::Editor::pdfOrganizer))
            return unavailable(QStringLiteral("o organizador de PDF"));
        m_commands.closePanel();
        m_commands.organizePDF(targets.constFirst());
        return;
    case SmartTool::duplicate: return duplicate(targets);
    case SmartTool::move: return moveToChosenFolder(targets);
    case SmartTool::saveNote: return saveNote();
    default: return;
    }
}

void TrayActions::runFileJob(const QString& title, const QString& symbol, const QString& failure,
                             QString (*done)(qsizetype), FileWork work, std::function<void()> succeeded) {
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
    m_jobs.run(title, symbol, shelf_texts::source, std::move(job),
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
        if (self) self->m_commands.closePanel();
    };
}

void TrayActions::moveToChosenFolder(const QList<QUrl>& targets) {
    const QStringList sources = paths(targets);
    std::optional<QString> folder;
    {
        // The notch stays open under the picker, and lets go however the picker ends.
        const SystemWindowHold hold = m_commands.holdOpenForSystemWindow();
        folder = m_desktop.chooseFolder(shelf_texts::moveFolderPrompt, sources.value(0));
    }
    if (!folder) return;
    runFileJob(shelf_texts::moving, QStringLiteral("folder"), QStringLiteral("Não foi possível mover"),
               ShelfListing::movedTitle,
               [sources, folder = *folder](JobProgress& progress) { return FileOperations::move(sources, folder, progress); },
               closeWhenDone());
}

void TrayActions::saveNote() {
    if (!m_notes) return unavailable(QStringLiteral("o módulo Notas"));
    QStringList texts;
    for (const DroppedItem& item : items())
        if (item.kind() == DroppedItem::Kind::text) texts << item.text();
    m_notes->createNote(texts.join(QStringLiteral("\n\n")));
    postEvent(QStringLiteral("note.text"), QStringLiteral("Salvo em Notas"), true, std::nullopt, {}, true);
}

// ---- quick actions -------------------------------------------------------------------------------

void TrayActions::sendAirDrop(const QList<QUrl>& urls) {
    // The menu keeps this tray's panel open while it is up.
    using Pick = std::function<void(const NearbySend::Device&)>;
    m_nearby.offer(urls, [desktop = &m_desktop, commands = &m_commands](const QList<NearbySend::Device>& devices,
                                                                        Pick pick) {
        desktop->chooseDevice(devices, std::move(pick), *commands);
    });
}

void TrayActions::moveToDesktop(const QList<QUrl>& files) {
    const std::optional<QString> desktop = m_desktop.desktopFolder();
    if (!desktop) return;
    const QStringList sources = paths(files);
    runFileJob(shelf_texts::movingToDesktop, QStringLiteral("menubar.dock.rectangle"),
               QStringLiteral("Não foi possível mover"), ShelfListing::desktopTitle,
               [sources, desktop = *desktop](JobProgress& progress) {
                   return FileOperations::move(sources, desktop, progress);
               },
               [shelf = QPointer<ShelfStore>(&m_shelf), close = closeWhenDone()] {
                   if (shelf) shelf->forgetMissingFiles();
                   close();
               });
}

void TrayActions::moveToTrash(const QList<QUrl>& files) {
    if (files.isEmpty()) return;
    struct Trashed {
        QList<QUrl> urls;
        std::optional<QString> failure;
    };
    // Off the main thread: a file on a share that stopped answering holds its mover in the kernel,
    // and the panel keeps working meanwhile. The answer is told also when this tray closed before it.
    QtConcurrent::run(WorkerPools::files(), [workspace = &m_workspace, files] {
        Trashed done;
        for (const QUrl& url : files) {
            auto moved = workspace->trash(url.toLocalFile());
            if (moved) done.urls << url;
            else if (!done.failure) done.failure = moved.error();
        }
        return done;
    }).then(&m_activity, [self = QPointer<TrayActions>(this), shelf = &m_shelf, activity = &m_activity,
                          clock = &m_clock](const Trashed& done) {
        // Whatever reached the Trash leaves the shelf, the tray and the selection, also after a failure.
        shelf->forgetMissingFiles();
        const ActivityEvent event =
            done.failure ? ActivityEvent::make(*clock, kWarning, QStringLiteral("Não foi possível mover para o Lixo"),
                                               FeedbackStyle::error, shelf_texts::source, done.failure)
                         : ActivityEvent::make(*clock, QStringLiteral("trash"), ShelfListing::trashTitle(done.urls.size()),
                                               FeedbackStyle::success, shelf_texts::source,
                                               QStringLiteral("Dá para recuperar no Lixo do gerenciador de arquivos"));
        // What the Trash took is gone from here: told by its answer, without looking at the files.
        if (self && self->m_selected && done.urls.contains(*self->m_selected)) self->setSelected(std::nullopt);
        // Removing the last dropped item closes the notch, and this tray with it: nothing is left to
        // take off then.
        for (const QUrl& url : done.urls)
            if (self && self->m_drop) self->m_drop->removeDroppedItem(DroppedItem::file(url));
        activity->post(event, done.failure ? ActivityCenter::Presentation::standard
                                           : ActivityCenter::Presentation::transientOnly);
    });
}

void TrayActions::openFile(const QUrl& file) { m_workspace.open(file); }
void TrayActions::revealFile(const QUrl& file) { m_workspace.reveal({file}); }

void TrayActions::revealPlace(const QList<QUrl>& files) {
    // As far as the file looks know, which never wait for a file.
    QList<QUrl> present;
    for (const QUrl& url : files)
        if (FileLooks::shared().look(url.toLocalFile()).mayExist()) present << url;
    if (!present.isEmpty() && !ShelfListing::allInNotch(present, m_shelf)) {
        m_workspace.reveal(present);
        return;
    }
    const std::optional<QString> folder = m_shelf.mesaDirectory();
    if (!folder) return;
    QDir().mkpath(*folder);
    m_workspace.open(QUrl::fromLocalFile(*folder));
}

void TrayActions::takeOffShelf(const ShelfItem& entry) {
    // A moved file goes back as a job: across file systems that is a whole copy.
    m_shelf.remove({entry.id}, m_jobs);
}

// ---- sharing -------------------------------------------------------------------------------------

QList<Share::Service> TrayActions::shareServices() const {
    QList<QVariant> shared;
    for (const DroppedItem& item : targetItems()) shared << item.shareable();
    return m_share.services(shared);
}

void TrayActions::beginSharing() { m_sharing = m_commands.holdOpenForSystemWindow(); }

void TrayActions::share(const QString& serviceID) {
    QList<QVariant> shared;
    for (const DroppedItem& item : targetItems()) shared << item.shareable();
    m_share.perform(serviceID, shared);
}

void TrayActions::endSharing() { m_sharing.release(); }

}  // namespace velto
