#include "ui/context/ContextActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/activity/ActivityEvent.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/logging/Log.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"
#include "system/calendar/CalendarService.h"
#include "system/capture/CaptureActions.h"
#include "system/context/ContextService.h"
#include "system/context/KeystrokeSender.h"
#include "system/context/WebPageButton.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "ui/context/ColorPicker.h"
#include "ui/context/ToolbarListing.h"
#include "ui/notch/DropIntake.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/support/AppCommands.h"

#include <QFileInfo>
#include <QPointer>

namespace velto::ContextActions {

namespace {

using Presentation = ActivityCenter::Presentation;

void post(const ToolbarServices& s, const QString& symbol, const QString& title, std::optional<QString> detail,
          FeedbackStyle style, Presentation presentation) {
    s.activity.post(ActivityEvent::make(s.clock, symbol, title, style, kSource, std::move(detail)), presentation);
}

void report(const QString& description, const ToolbarServices& s) {
    post(s, QStringLiteral("exclamationmark.triangle.fill"), toolbar_texts::failed, description,
         FeedbackStyle::error, Presentation::standard);
}

void unavailable(const QString& what) {
    Log::notice(Log::notch(), QStringLiteral("Dazez Adezu: %1 ainda não está disponível").arg(what));
}

void links(ContextTool tool, const ToolbarServices& s) {
    s.context.currentTab().then(&s.context, [tool, s](std::expected<ContextService::BrowserTab, ContextService::ContextError> tab) {
        if (!tab) return report(tab.error().description(), s);
        if (tool == ContextTool::copyURL) {
            s.pasteboard.setText(tab->url.toString());
            post(s, QStringLiteral("link"), toolbar_texts::linkCopied, tab->title, FeedbackStyle::success,
                 Presentation::transientOnly);
        } else {
            s.shelf.addLink(tab->url);
            post(s, QStringLiteral("bookmark.fill"), toolbar_texts::linkSaved, tab->title,
                 FeedbackStyle::success, Presentation::standard);
        }
    });
}

void selection(ContextTool tool, const ToolbarServices& s, QPointer<NotchViewModel> model, std::function<void()> dismiss) {
    s.context.finderSelection().then(&s.context, [tool, s, model, dismiss](std::expected<QList<QUrl>, ContextService::ContextError> picked) {
        if (!picked) return report(picked.error().description(), s);
        if (tool == ContextTool::finderActions) {
            if (!model) return;
            model->send(NotchEvent::dragEntered);
            if (model->currentDropZone() != NotchViewModel::DropZone::actions)
                model->setDropZone(NotchViewModel::DropZone::actions);
            QList<DroppedItem> items;
            for (const QUrl& url : *picked) items << DroppedItem::file(url);
            model->drops().receive(items);
            return;
        }
        QStringList paths;
        for (const QUrl& url : *picked) paths << url.toLocalFile();
        const QString name = archiveName(*picked);
        s.jobs.run(toolbar_texts::compressingSelection, QStringLiteral("doc.zipper"), kSource,
                   [paths, name](JobProgress& progress) -> JobResult {
                       auto archive = ArchiveProcessor::zip(paths, name, std::nullopt, progress);
                       if (!archive) return std::unexpected(archive.error().jobError());
                       JobOutcome outcome;
                       outcome.message = toolbar_texts::zipCreated;
                       outcome.detail = QFileInfo(*archive).fileName();
                       outcome.outputURLs = {QUrl::fromLocalFile(*archive)};
                       outcome.style = FeedbackStyle::success;
                       return outcome;
                   });
        dismiss();
    });
}

void colour(const ToolbarServices& s) {
    s.clock.schedule(0.25, [s] {
        ColorPicker::pick(s.grabber, [s](std::optional<QString> color) {
            if (!color) return;
            s.pasteboard.setText(*color);
            post(s, QStringLiteral("eyedropper"), toolbar_texts::colourCopied(*color),
                 std::nullopt, FeedbackStyle::success, Presentation::standard);
        });
    });
}

void shareScreen(const ToolbarServices& s) {
    const auto front = s.context.frontApp();
    if (!front) return;
    WebPageButton::press(s.accessibility, s.input, s.windows, s.clock, kShareLabels, front->pid, [s](bool pressed) {
        if (pressed) return;
        const QString detail = s.keystrokes.isTrusted() ? toolbar_texts::shareRetry : toolbar_texts::shareNeedsAccess;
        post(s, QStringLiteral("rectangle.on.rectangle"), toolbar_texts::shareButtonMissing, detail,
             FeedbackStyle::error, Presentation::transientOnly);
    });
}

}  // namespace

std::optional<QUrl> meetingToJoin(const std::optional<CalendarEvent>& next, const QDateTime& now) {
    if (!next || !next->meeting) return std::nullopt;
    if (double(now.secsTo(next->start)) >= kJoinWindow) return std::nullopt;
    const QUrl& url = next->meeting->url;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return std::nullopt;
    return url;
}

QString archiveName(const QList<QUrl>& selection) {
    if (selection.size() != 1) return toolbar_texts::archiveOfMany;
    QString path = selection.front().toLocalFile();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return QFileInfo(path).completeBaseName();
}

void perform(ContextTool tool, const ToolbarServices& s, NotchViewModel* model, AppCommands* host) {
    const QPointer<NotchViewModel> panel(model);
    auto dismiss = [panel, host, hasModel = model != nullptr] {
        if (panel) panel->send(NotchEvent::dismiss);
        else if (!hasModel && host) host->closePanel();
    };
    AppCommands& commands = s.commands;
    switch (tool) {
    case ContextTool::captureRegion:
    case ContextTool::captureWindow:
        if (!s.captures) {
            dismiss();
            return unavailable(QStringLiteral("a captura de tela"));
        }
        s.captures->screenshot(tool == ContextTool::captureRegion ? ScreenshotMode::region : ScreenshotMode::window,
                               dismiss);
        return;
    case ContextTool::colorPicker: dismiss(); return colour(s);
    case ContextTool::clipboard: return commands.openModule(QStringLiteral("clipboard"));
    case ContextTool::shelf: return commands.openModule(QStringLiteral("shelf"));
    case ContextTool::newNote:
        s.notes.requestCompose();
        return commands.openModule(QStringLiteral("notes"));
    case ContextTool::notes: return commands.openModule(QStringLiteral("notes"));
    case ContextTool::copyURL:
    case ContextTool::saveLink: return links(tool, s);
    case ContextTool::finderActions:
    case ContextTool::compressSelection: return selection(tool, s, panel, dismiss);
    case ContextTool::timer:
        if (!s.timers.pomodoro()) return s.timers.startPomodoro();
        return commands.openModule(QStringLiteral("timers"));
    case ContextTool::nextMeeting: {
        const QDateTime now = s.clock.now();
        if (const auto url = meetingToJoin(s.calendar.nextEvent(now), now)) {
            s.workspace.open(*url);
            return dismiss();
        }
        return commands.openModule(QStringLiteral("calendar"));
    }
    case ContextTool::cameraPreview: return commands.openModule(QStringLiteral("camera"));
    case ContextTool::recordScreen:
        dismiss();
        return commands.openRecordingBar();
    case ContextTool::search: return commands.openSearch();
    case ContextTool::webShareScreen: return shareScreen(s);
    }
}

}  // namespace velto::ContextActions
