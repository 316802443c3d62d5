#include "ui/modules/captures/CaptureCardActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/files/FileLooks.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"
#include "system/capture/ScreenshotService.h"
#include "system/fileprocessing/ImageText.h"
#include "system/images/PictureReader.h"
#include "ui/modules/captures/CapturesListing.h"
#include "ui/support/AppCommands.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace velto {

namespace {
// Whole pictures are copied: any side the pixel limit admits.
constexpr int kWholeSide = 1 << 20;
}  // namespace

CaptureCardActions::CaptureCardActions(CaptureStore& captures, ShelfStore& shelf, ActivityCenter& activity,
                                       Pasteboard& pasteboard, Workspace& workspace, TextRecognizer* recognizer,
                                       Clock& clock, AppCommands& commands, QObject* parent)
    : QObject(parent),
      m_captures(captures),
      m_shelf(shelf),
      m_activity(activity),
      m_pasteboard(pasteboard),
      m_workspace(workspace),
      m_recognizer(recognizer),
      m_clock(clock),
      m_commands(commands) {}

void CaptureCardActions::open(const CaptureItem& item) {
    QPointer<CaptureCardActions> self(this);
    const auto act = [self, url = item.url()](capture_card::OpenAction action) {
        if (!self) return;
        switch (action) {
        case capture_card::OpenAction::open: self->m_workspace.open(url); break;
        case capture_card::OpenAction::reveal: self->m_workspace.reveal({url}); break;
        case capture_card::OpenAction::none: break;
        }
        Q_EMIT self->openEnded();
    };
    if (const auto decided = capture_card::openActionByLook(FileLooks::shared().look(item.path))) return act(*decided);
    // Telling a picture from a program reads the file, which may lie on a share that stopped
    // answering: away from the main thread.
    QtConcurrent::run(WorkerPools::files(), [path = item.path] { return capture_card::openActionByContent(path); })
        .then(this, act);
}

void CaptureCardActions::reveal(const CaptureItem& item) { m_workspace.reveal({item.url()}); }

void CaptureCardActions::copy(const CaptureItem& item) {
    QPointer<CaptureCardActions> self(this);
    QtConcurrent::run(WorkerPools::files(), [path = item.path] {
        // Read within the pixel limit: a small file declaring a huge picture is refused undecoded.
        const QImage image = PictureReader::readFile(path, {kWholeSide, PictureReader::kMaxPixels});
        return image.isNull() ? QByteArray() : ScreenshotService::encode(image, "png");
    }).then(this, [self](const QByteArray& png) {
        if (!self) return;
        if (!png.isEmpty()) {
            Pasteboard::Content content;
            content.png = png;
            self->m_pasteboard.write(content);
            self->m_activity.post(ActivityEvent::make(self->m_clock, QStringLiteral("doc.on.doc"),
                                                      captures_texts::copied, FeedbackStyle::success,
                                                      captures_texts::source),
                                  ActivityCenter::Presentation::transientOnly);
        }
        Q_EMIT self->copyEnded();
    });
}

void CaptureCardActions::recognize(const CaptureItem& item) {
    QPointer<CaptureCardActions> self(this);
    TextRecognizer* recognizer = m_recognizer;
    QtConcurrent::run(WorkerPools::files(), [recognizer, path = item.path]() -> std::expected<QString, QString> {
        if (!recognizer) return std::unexpected(QStringLiteral("Reconhecimento de texto indisponível."));
        auto text = ImageText::recognize(*recognizer, path);
        if (!text) return std::unexpected(text.error().description());
        return *text;
    }).then(this, [self, id = item.id](const std::expected<QString, QString>& text) {
        if (!self) return;
        CaptureCardActions& s = *self;
        if (!text) {
            s.m_activity.post(ActivityEvent::make(s.m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                                  captures_texts::ocrFailed, FeedbackStyle::error,
                                                  captures_texts::ocrSource, text.error()));
        } else {
            // A capture removed meanwhile keeps nothing; the text is still copied.
            s.m_captures.setRecognizedText(*text, id);
            if (text->isEmpty()) {
                s.m_activity.post(ActivityEvent::make(s.m_clock, QStringLiteral("text.viewfinder"), captures_texts::noText,
                                                      FeedbackStyle::info, captures_texts::ocrSource));
            } else {
                Pasteboard::Content content;
                content.text = *text;
                s.m_pasteboard.write(content);
                s.m_activity.post(ActivityEvent::make(s.m_clock, QStringLiteral("text.viewfinder"),
                                                      captures_texts::textCopied, FeedbackStyle::success,
                                                      captures_texts::ocrSource,
                                                      captures_texts::recognizedCount(text->size())));
            }
        }
        Q_EMIT self->recognitionEnded();
    });
}

bool CaptureCardActions::canAnnotate() const { return m_commands.offers(AppCommands::Editor::annotation); }

void CaptureCardActions::annotate(const CaptureItem& item) {
    if (canAnnotate()) m_commands.annotate(item.url());
}

void CaptureCardActions::openInStudio(const CaptureItem& item) { m_commands.openStudio(item.path); }

void CaptureCardActions::shelve(const CaptureItem& item) { m_shelf.addReferences({item.path}); }

void CaptureCardActions::remove(const CaptureItem& item, bool trash) {
    if (!trash) {
        m_captures.remove(item.id, false);
        Q_EMIT removeEnded();
        return;
    }
    QtConcurrent::run(WorkerPools::files(), [trash = m_captures.fileTrash(), path = item.path] { return trash(path); })
        .then(this, [this, item](const std::expected<void, QString>& trashed) {
            if (trashed) m_captures.remove(item.id, false);
            else
                m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                                    captures_texts::trashFailed, FeedbackStyle::error,
                                                    captures_texts::source, trashed.error(), {item.url()}));
            Q_EMIT removeEnded();
        });
}

}  // namespace velto
