#include "ui/modules/captures/CaptureCardActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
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

CaptureCardActions::CaptureCardActions(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services)) {}

void CaptureCardActions::open(const CaptureItem& item) {
    switch (capture_card::openAction(item.path)) {
    case capture_card::OpenAction::open: m_s.workspace.open(item.url()); break;
    case capture_card::OpenAction::reveal: m_s.workspace.reveal({item.url()}); break;
    case capture_card::OpenAction::none: break;
    }
}

void CaptureCardActions::reveal(const CaptureItem& item) { m_s.workspace.reveal({item.url()}); }

void CaptureCardActions::copy(const CaptureItem& item) {
    QPointer<CaptureCardActions> self(this);
    QtConcurrent::run([path = item.path] {
        // Read within the pixel limit: a small file declaring a huge picture is refused undecoded.
        const QImage image = PictureReader::readFile(path, {kWholeSide, PictureReader::kMaxPixels});
        return image.isNull() ? QByteArray() : ScreenshotService::encode(image, "png");
    }).then(this, [self](const QByteArray& png) {
        if (!self) return;
        if (!png.isEmpty()) {
            Pasteboard::Content content;
            content.png = png;
            self->m_s.pasteboard.write(content);
            self->m_s.activity.post(ActivityEvent::make(self->m_s.clock, QStringLiteral("doc.on.doc"),
                                                        captures_texts::copied, FeedbackStyle::success,
                                                        captures_texts::source),
                                    ActivityCenter::Presentation::transientOnly);
        }
        Q_EMIT self->copyEnded();
    });
}

void CaptureCardActions::recognize(const CaptureItem& item) {
    QPointer<CaptureCardActions> self(this);
    TextRecognizer* recognizer = m_s.recognizer;
    QtConcurrent::run([recognizer, path = item.path]() -> std::expected<QString, QString> {
        if (!recognizer) return std::unexpected(QStringLiteral("Reconhecimento de texto indisponível."));
        auto text = ImageText::recognize(*recognizer, path);
        if (!text) return std::unexpected(text.error().description());
        return *text;
    }).then(this, [self, id = item.id](const std::expected<QString, QString>& text) {
        if (!self) return;
        const Services& s = self->m_s;
        if (!text) {
            s.activity.post(ActivityEvent::make(s.clock, QStringLiteral("exclamationmark.triangle.fill"),
                                                captures_texts::ocrFailed, FeedbackStyle::error,
                                                captures_texts::ocrSource, text.error()));
        } else {
            // A capture removed meanwhile keeps nothing; the text is still copied.
            s.captures.setRecognizedText(*text, id);
            if (text->isEmpty()) {
                s.activity.post(ActivityEvent::make(s.clock, QStringLiteral("text.viewfinder"), captures_texts::noText,
                                                    FeedbackStyle::info, captures_texts::ocrSource));
            } else {
                Pasteboard::Content content;
                content.text = *text;
                s.pasteboard.write(content);
                s.activity.post(ActivityEvent::make(s.clock, QStringLiteral("text.viewfinder"),
                                                    captures_texts::textCopied, FeedbackStyle::success,
                                                    captures_texts::ocrSource,
                                                    captures_texts::recognizedCount(text->size())));
            }
        }
        Q_EMIT self->recognitionEnded();
    });
}

bool CaptureCardActions::canAnnotate() const { return m_s.commands.offers(AppCommands::Editor::annotation); }

void CaptureCardActions::annotate(const CaptureItem& item) {
    if (canAnnotate()) m_s.commands.annotate(item.url());
}

void CaptureCardActions::openInStudio(const CaptureItem& item) { m_s.commands.openStudio(item.path); }

void CaptureCardActions::shelve(const CaptureItem& item) { m_s.shelf.addReferences({item.path}); }

void CaptureCardActions::remove(const CaptureItem& item, bool trash) {
    const auto removed = m_s.captures.remove(item.id, trash);
    if (removed) return;
    m_s.activity.post(ActivityEvent::make(m_s.clock, QStringLiteral("exclamationmark.triangle.fill"),
                                          captures_texts::trashFailed, FeedbackStyle::error, captures_texts::source,
                                          removed.error(), {item.url()}));
}

}  // namespace velto
