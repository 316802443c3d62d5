#include "ui/modules/shelf/forms/OCRToolForm.h"

#include "core/activity/ActivityCenter.h"
#include "core/notes/NotesStore.h"
#include "core/support/WorkerPools.h"
#include "platform/Pasteboard.h"
#include "system/fileprocessing/ImageText.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velto {

namespace {

// The result box: the text on the palette's inset surface, rounded, 8 points inside.
class ResultBox : public QWidget {
public:
    explicit ResultBox(QPlainTextEdit* text) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(8, 8, 8, 8);
        l->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::roundedRect(rect(), 10), kit::paletteOf(this).surface);
    }
};

}  // namespace

OCRToolForm::OCRToolForm(ToolContext context, TextRecognizer* recognizer, NotesStore* notes, Pasteboard& pasteboard,
                         ActivityCenter& activity, Clock& clock, QWidget* parent)
    : QWidget(parent),
      m_context(std::move(context)),
      m_recognizer(recognizer),
      m_notes(notes),
      m_pasteboard(pasteboard),
      m_activity(activity),
      m_clock(clock) {
    auto* spinner = new FormSpinner;
    m_working = kit::container(kit::Stack::horizontal(8)
                                   .add(spinner)
                                   .add(formText(form_texts::recognizing, 12, kit::Weight::regular,
                                                 kit::PaletteRole::secondary))
                                   .spring());
    m_failed = formText({}, 12, kit::Weight::regular, kit::StatusTone::error, true);

    m_box = new QPlainTextEdit;
    m_box->setReadOnly(true);
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_box->setFont(kit::systemFont(11.5));
    m_box->setAccessibleName(QStringLiteral("Texto reconhecido"));
    m_box->viewport()->setAutoFillBackground(false);
    m_box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    followNotchPalette(m_box, kit::PaletteRole::primary);
    m_save = new kit::NotchActionButton(form_texts::saveAsNote, QStringLiteral("note.text.badge.plus"), false, false,
                                        [this] { saveAsNote(); });
    m_copy = new kit::NotchActionButton(form_texts::copyText, QStringLiteral("doc.on.doc"), true, false,
                                        [this] { copyText(); });
    auto* box = new ResultBox(m_box);
    m_done = kit::container(kit::Stack::vertical(6)
                                .crossAlignment(Qt::Alignment())
                                .add(box)
                                .stretch(box)
                                .add(kit::container(kit::Stack::horizontal(8).spring().add(m_save).add(m_copy))));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_working, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_failed, 0, Qt::AlignTop);
    column->addWidget(m_done, 1);
    column->addStretch(0);
    m_failed->hide();
    m_done->hide();

    connect(&m_watcher, &QFutureWatcher<std::expected<QString, QString>>::finished, this,
            [this] { finish(m_watcher.result()); });
}

// A recognition still running ends on its own; its result goes nowhere.
OCRToolForm::~OCRToolForm() = default;

OCRToolForm::State OCRToolForm::state() const {
    if (m_text) return State::done;
    return m_error ? State::failed : State::working;
}

void OCRToolForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) start();
}

void OCRToolForm::start() {
    if (m_started) return;
    m_started = true;
    TextRecognizer* recognizer = m_recognizer;
    const QStringList paths = m_context.paths();
    // One image after another, away from the main thread; the first failure ends it.
    m_watcher.setFuture(QtConcurrent::run(WorkerPools::files(), [recognizer, paths]() -> std::expected<QString, QString> {
        if (!recognizer) return std::unexpected(QStringLiteral("Reconhecimento de texto indisponível."));
        QStringList texts;
        for (const QString& path : paths) {
            auto text = ImageText::recognize(*recognizer, path);
            if (!text) return std::unexpected(text.error().description());
            texts.append(*text);
        }
        return ToolFormListing::joinedText(texts);
    }));
}

void OCRToolForm::finish(std::expected<QString, QString> result) {
    m_started = true;
    if (result) m_text = *result;
    else m_error = result.error();
    m_working->hide();
    if (m_text) {
        m_box->setPlainText(m_text->isEmpty() ? form_texts::noText : *m_text);
        const bool has = !m_text->isEmpty();
        // Without the notes store in the application the note cannot be made.
        m_save->setEnabled(has && m_notes);
        m_copy->setEnabled(has);
        m_done->show();
    } else {
        static_cast<kit::Text*>(m_failed)->setText(*m_error);
        m_failed->show();
    }
    Q_EMIT finished();
}

void OCRToolForm::post(const QString& symbol, const QString& title) {
    const QString source = QStringLiteral("ocr");
    m_activity.post(ActivityEvent::make(m_clock, symbol, title, FeedbackStyle::success, source),
                    ActivityCenter::Presentation::transientOnly);
}

void OCRToolForm::saveAsNote() {
    if (!m_text || m_text->isEmpty() || !m_notes) return;
    m_notes->createNote(*m_text);
    post(QStringLiteral("note.text"), QStringLiteral("Salvo em Notas"));
}

void OCRToolForm::copyText() {
    if (!m_text || m_text->isEmpty()) return;
    m_pasteboard.setText(*m_text);
    post(QStringLiteral("doc.on.doc"), QStringLiteral("Texto copiado"));
}

}  // namespace velto
