#include "ui/editor/AnnotationEditorView.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "platform/DesktopPreferences.h"
#include "platform/Pasteboard.h"
#include "system/capture/ScreenshotService.h"
#include "ui/editor/EditorColours.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/SymbolCatalog.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace velto {

namespace annotation_editor {

double fitScale(const QSizeF& area, const QSize& pixels) {
    if (pixels.width() <= 0 || pixels.height() <= 0) return 1;
    return std::min({1.0, area.width() / pixels.width(), area.height() / pixels.height()});
}

QString undoHelp() { return QStringLiteral("Desfazer (Ctrl+Z)"); }
QString redoHelp() { return QStringLiteral("Refazer (Ctrl+Shift+Z)"); }

std::vector<QColor> colours() {
    return {QColor(255, 59, 48), QColor(255, 149, 0), QColor(255, 204, 0), QColor(52, 199, 89),
            QColor(0, 122, 255), QColor(Qt::white),   QColor(Qt::black)};
}

std::vector<std::pair<QString, double>> widths() {
    return {{QStringLiteral("Fina"), 3}, {QStringLiteral("Média"), 6}, {QStringLiteral("Grossa"), 12}};
}

}  // namespace annotation_editor

namespace {

constexpr int kImageMargin = 16;
const QString kSource = QStringLiteral("editor");

// A symbol-only toolbar button that greys out when disabled.
class SymbolButton : public kit::HoverButton {
public:
    SymbolButton(QString symbol, const QString& help, std::function<void()> action)
        : HoverButton(std::move(action)), m_symbol(std::move(symbol)) {
        setToolTip(help);
        setAccessibleName(help);
        setFixedSize(26, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = palette().color(QPalette::WindowText);
        if (!isEnabled()) ink.setAlphaF(0.3);
        else if (isHovering()) p.fillPath([&] { QPainterPath r; r.addRoundedRect(rect(), 5, 5); return r; }(),
                                          QColor(128, 128, 128, 40));
        kit::drawSymbol(p, QRectF(rect()), m_symbol, 13, ink);
    }

private:
    QString m_symbol;
};

// One colour of the toolbar: a circle with a ring inside its edge, stronger when chosen.
class Swatch : public kit::HoverButton {
public:
    Swatch(QColor colour, std::function<bool()> chosen, std::function<void()> action)
        : HoverButton(std::move(action)), m_colour(std::move(colour)), m_chosen(std::move(chosen)) {
        setFixedSize(18, 18);
        setAccessibleName(m_colour.name());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool chosen = m_chosen();
        const double ring = chosen ? 2 : 1;
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(chosen ? 0.9 : 0.15);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawEllipse(QRectF(rect()));
        p.setPen(QPen(edge, ring));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }

private:
    QColor m_colour;
    std::function<bool()> m_chosen;
};

QByteArray png(const QImage& image) { return ScreenshotService::encode(image, "png"); }

}  // namespace

AnnotationEditorView::AnnotationEditorView(AnnotationDocument& document, ActivityCenter& activity,
                                           CaptureStore& captures, Pasteboard& pasteboard, Clock& clock,
                                           SettingsStore& settings, DesktopPreferences& desktop, QWidget* parent)
    : QWidget(parent), m_document(document), m_activity(activity), m_captures(captures), m_pasteboard(pasteboard),
      m_clock(clock) {
    const kit::NotchPalette notch = kit::NotchPalette::forScheme(
        kit::colorScheme(settings.settings().theme, desktop.colorScheme()), AccentChoice::silver);
    kit::installPalette(this, notch);
    setPalette(editor_colours::windowPalette(notch, palette()));
    setAutoFillBackground(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    std::vector<kit::NotchSegmented<EditorTool>::Option> options;
    for (EditorTool t : allEditorTools) options.push_back({t, title(t), symbol(t)});
    auto* tools = new kit::NotchSegmented<EditorTool>(
        std::move(options), kit::Binding<EditorTool>([this] { return m_tool; }, [this](EditorTool t) { setTool(t); }));
    // Six symbols with their titles: tight segments keep the toolbar within the window.
    tools->setCompact(true);
    tools->setAccessibleName(QStringLiteral("Ferramenta"));

    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(4);
    for (const QColor& c : annotation_editor::colours()) {
        auto* swatch = new Swatch(c, [this, c] { return m_colour == c; }, [this, c] { setColour(c); });
        m_swatches << swatch;
        swatches->addWidget(swatch);
    }

    m_widthPicker = new QComboBox;
    for (const auto& [name, value] : annotation_editor::widths()) m_widthPicker->addItem(name, value);
    m_widthPicker->setCurrentIndex(1);
    m_widthPicker->setFixedWidth(90);
    m_widthPicker->setAccessibleName(QStringLiteral("Espessura"));
    connect(m_widthPicker, &QComboBox::activated, this,
            [this](int index) { setLineWidth(m_widthPicker->itemData(index).toDouble()); });

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(18);

    m_undo = new SymbolButton(QStringLiteral("arrow.uturn.backward"), annotation_editor::undoHelp(),
                              [this] { m_document.undo(); });
    m_redo = new SymbolButton(QStringLiteral("arrow.uturn.forward"), annotation_editor::redoHelp(),
                              [this] { m_document.redo(); });

    m_status = new QLabel;
    m_status->setFont(kit::systemFont(12));
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, notch.secondary);
    m_status->setPalette(secondary);
    m_status->hide();

    auto* copyButton = new QPushButton(QStringLiteral("Copiar"));
    connect(copyButton, &QPushButton::clicked, this, [this] { copy(); });
    auto* saveButton = new QPushButton(QStringLiteral("Salvar"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    for (QPushButton* b : {copyButton, saveButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        // As wide as the title asks, not the style's 80-pixel floor: the toolbar is full.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * kButtonPadding);
        b->setMaximumWidth(b->minimumWidth());
    }

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(10, 10, 10, 10);
    // Eight points apart, not ten: the tools' symbols and a status text then fit the window too.
    toolbar->setSpacing(8);
    toolbar->addWidget(tools);
    toolbar->addLayout(swatches);
    toolbar->addWidget(m_widthPicker);
    toolbar->addWidget(divider);
    toolbar->addWidget(m_undo);
    toolbar->addWidget(m_redo);
    toolbar->addStretch(1);
    toolbar->addWidget(m_status);
    toolbar->addWidget(copyButton);
    toolbar->addWidget(saveButton);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);

    m_canvas = new AnnotationCanvas(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(toolbar);
    layout->addWidget(line);
    layout->addWidget(m_canvas, 1);

    // Ctrl where the desktop's own applications have it.
    auto shortcut = [this](const QKeySequence& keys, std::function<void()> run) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(run));
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        if (!m_document.undoStack().empty()) m_document.undo();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] {
        if (!m_document.redoStack().empty()) m_document.redo();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copy(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });

    connect(&m_document, &AnnotationDocument::historyChanged, this, &AnnotationEditorView::syncHistory);
    connect(&m_document, &AnnotationDocument::stateChanged, m_canvas, qOverload<>(&QWidget::update));
    connect(&m_document, &AnnotationDocument::draftChanged, m_canvas, qOverload<>(&QWidget::update));
    syncHistory();
}

AnnotationEditorView::~AnnotationEditorView() = default;

void AnnotationEditorView::syncHistory() {
    m_undo->setEnabled(!m_document.undoStack().empty());
    m_redo->setEnabled(!m_document.redoStack().empty());
    m_undo->update();
    m_redo->update();
}

void AnnotationEditorView::setTool(EditorTool tool) {
    if (tool == m_tool) return;
    m_tool = tool;
    for (QWidget* w : findChildren<kit::SegmentedControl*>()) w->update();
    if (auto* segmented = findChild<kit::NotchSegmented<EditorTool>*>()) segmented->refresh();
}

void AnnotationEditorView::setColour(const QColor& colour) {
    m_colour = colour;
    for (QAbstractButton* s : m_swatches) s->update();
}

void AnnotationEditorView::setLineWidth(double width) {
    m_width = width;
    for (int i = 0; i < m_widthPicker->count(); ++i)
        if (m_widthPicker->itemData(i).toDouble() == width) m_widthPicker->setCurrentIndex(i);
}

void AnnotationEditorView::setMessage(const QString& message) {
    m_message = message;
    m_status->setText(message);
    m_status->show();
}

QLineEdit* AnnotationEditorView::textField() const { return m_canvas->textField(); }

double AnnotationEditorView::scale() const {
    const QSizeF area = QSizeF(m_canvas->size()) - QSizeF(2 * kImageMargin, 2 * kImageMargin);
    return annotation_editor::fitScale(area, m_document.pixelSize());
}

QPointF AnnotationEditorView::toImage(QPointF point, bool clamp) const {
    const double s = scale();
    QPointF p(point.x() / s, point.y() / s);
    if (clamp) {
        const QSize size = m_document.pixelSize();
        p.setX(std::clamp(p.x(), 0.0, double(size.width())));
        p.setY(std::clamp(p.y(), 0.0, double(size.height())));
    }
    return p;
}

void AnnotationEditorView::dragMoved(QPointF startPoint, QPointF currentPoint) {
    const QPointF s = toImage(startPoint, false), c = toImage(currentPoint, true);
    auto mark = [&](Annotation::Shape shape) {
        Annotation a;
        a.shape = std::move(shape);
        a.color = m_colour;
        a.width = m_width;
        m_document.setDraft(std::move(a));
    };
    switch (m_tool) {
    case EditorTool::arrow: mark(Annotation::Arrow{s, c}); break;
    case EditorTool::rectangle: mark(Annotation::Rectangle{QRectF(s, QSizeF(c.x() - s.x(), c.y() - s.y()))}); break;
    case EditorTool::pen:
    case EditorTool::highlight: {
        std::vector<QPointF> points;
        if (const auto& d = m_document.draft()) {
            if (auto* pen = std::get_if<Annotation::Pen>(&d->shape)) points = pen->points;
            else if (auto* hl = std::get_if<Annotation::Highlight>(&d->shape)) points = hl->points;
        }
        points.push_back(c);
        if (m_tool == EditorTool::pen) mark(Annotation::Pen{std::move(points)});
        else mark(Annotation::Highlight{std::move(points)});
        break;
    }
    case EditorTool::text: break;
    case EditorTool::crop: m_document.setDraftCrop(QRectF(s, c).normalized()); break;
    }
}

void AnnotationEditorView::dragEnded(QPointF startPoint, QPointF endPoint) {
    const QPointF end = toImage(endPoint, true);
    if (m_tool == EditorTool::text) {
        commitText();
        m_pending = PendingText{end, QString()};
        m_canvas->placeField();
        return;
    }
    if (const auto crop = m_document.draftCrop()) {
        m_document.setDraftCrop(std::nullopt);
        // A crop of 8 pixels or less either way is a slip, not a crop.
        if (crop->width() > 8 && crop->height() > 8)
            m_document.commit([rect = *crop](AnnotationSnapshot& s) { s.crop = rect; });
        return;
    }
    if (const auto draft = m_document.draft()) {
        m_document.setDraft(std::nullopt);
        m_document.commit([mark = *draft](AnnotationSnapshot& s) { s.annotations.push_back(mark); });
    }
}

void AnnotationEditorView::commitText() {
    if (!m_pending) return;
    const PendingText pending = *m_pending;
    m_pending.reset();
    m_canvas->placeField();
    // Spaces and tabs only; line breaks stay.
    QString text = pending.value;
    auto blank = [](QChar ch) { return ch == QLatin1Char(' ') || ch == QLatin1Char('\t'); };
    while (!text.isEmpty() && blank(text.front())) text.remove(0, 1);
    while (!text.isEmpty() && blank(text.back())) text.chop(1);
    if (text.isEmpty()) return;
    Annotation a;
    a.shape = Annotation::Text{pending.at, text};
    a.color = m_colour;
    a.width = m_width;
    m_document.commit([a](AnnotationSnapshot& s) { s.annotations.push_back(a); });
}

void AnnotationEditorView::copy() {
    commitText();
    QPointer<AnnotationEditorView> self(this);
    QtConcurrent::run([image = m_document.image(), state = m_document.state()] {
        const QImage out = annotation_drawing::render(image, state);
        return out.isNull() ? QByteArray() : png(out);
    }).then(this, [self](const QByteArray& bytes) {
        if (!self) return;
        if (!bytes.isEmpty()) {
            Pasteboard::Content content;
            content.png = bytes;
            self->m_pasteboard.write(content);
            self->setMessage(QStringLiteral("Copiado"));
        }
        Q_EMIT self->copyEnded();
    });
}

void AnnotationEditorView::save() {
    commitText();
    if (m_saving) return;
    m_saving = true;
    struct Outcome {
        bool rendered = false;
        std::expected<QString, QString> target = std::unexpected(QString());
    };
    QPointer<AnnotationEditorView> self(this);
    QtConcurrent::run(WorkerPools::files(), [image = m_document.image(), state = m_document.state(), source = m_document.path()] {
        Outcome outcome;
        const QImage out = annotation_drawing::render(image, state);
        if (out.isNull()) return outcome;
        outcome.rendered = true;
        const QByteArray bytes = png(out);
        if (bytes.isEmpty()) {
            outcome.target = std::unexpected(QStringLiteral("não foi possível codificar a imagem."));
            return outcome;
        }
        // The name is claimed exclusively, so a file made meanwhile is never replaced.
        auto path = OutputFile::create(
            FileNaming::output(source, std::nullopt, QStringLiteral("(editada)"), QStringLiteral("png")));
        if (!path) {
            outcome.target = std::unexpected(path.error().description);
            return outcome;
        }
        QFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            outcome.target = std::unexpected(file.errorString());
            file.close();
            QFile::remove(*path);
            return outcome;
        }
        outcome.target = *path;
        return outcome;
    }).then(this, [self](const Outcome& outcome) {
        if (!self) return;
        self->m_saving = false;
        const auto finish = qScopeGuard([self] {
            if (self) Q_EMIT self->saveEnded();
        });
        if (!outcome.rendered) return;
        if (!outcome.target) {
            self->setMessage(QStringLiteral("Falha ao salvar: ") + outcome.target.error());
            return;
        }
        const QString target = *outcome.target;
        self->m_activity.post(ActivityEvent::make(self->m_clock, QStringLiteral("pencil.tip.crop.circle"),
                                                  QStringLiteral("Imagem editada salva"), FeedbackStyle::success,
                                                  kSource, QFileInfo(target).fileName(),
                                                  {QUrl::fromLocalFile(target)}));
        const QString source = self->m_document.path();
        const auto& items = self->m_captures.items();
        if (std::any_of(items.begin(), items.end(), [&](const CaptureItem& i) { return i.path == source; }))
            self->m_captures.add(CaptureItem(CaptureItem::Kind::screenshot, target, self->m_clock.now()));
        Q_EMIT self->closeRequested();
    });
}

AnnotationCanvas::AnnotationCanvas(AnnotationEditorView& view) : QWidget(&view), m_view(view) {
    setMouseTracking(false);
    setCursor(Qt::CrossCursor);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Texto"));
    m_field->setAccessibleName(QStringLiteral("Texto"));
    m_field->setFixedWidth(220);
    m_field->hide();
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_view.m_pending) m_view.m_pending->value = text;
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_view.commitText(); });
}

QRectF AnnotationCanvas::imageRect() const {
    const double s = m_view.scale();
    const QSizeF shown = QSizeF(m_view.m_document.pixelSize()) * s;
    return QRectF(QPointF(width() / 2.0 - shown.width() / 2, height() / 2.0 - shown.height() / 2), shown);
}

void AnnotationCanvas::placeField() {
    const auto& pending = m_view.m_pending;
    if (!pending) {
        m_field->hide();
        m_field->clear();
        return;
    }
    const double s = m_view.scale();
    m_field->setText(pending->value);
    m_field->move((imageRect().topLeft() + QPointF(pending->at.x() * s, pending->at.y() * s)).toPoint());
    m_field->show();
    m_field->raise();
    m_field->setFocus();
}

void AnnotationCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), editor_colours::underPage(kit::paletteOf(this)));
    const QRectF shown = imageRect();
    const AnnotationDocument& doc = m_view.m_document;
    p.translate(shown.topLeft());
    annotation_drawing::drawLayer(p, doc.image(), shown.size(), doc.state().annotations, doc.draft());
    // The crop is only shown here; it takes effect in the output.
    const std::optional<QRectF> crop = doc.draftCrop() ? doc.draftCrop() : doc.state().crop;
    if (!crop) return;
    const double s = m_view.scale();
    const QRectF c = crop->normalized();
    const QRectF r(c.x() * s, c.y() * s, c.width() * s, c.height() * s);
    QPainterPath shade;
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(QRectF(QPointF(0, 0), shown.size()));
    shade.addRect(r);
    p.fillPath(shade, QColor(0, 0, 0, 128));
    QPen dashed(Qt::white, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({6 / 1.5, 4 / 1.5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.75, 0.75, -0.75, -0.75));
}

void AnnotationCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_start = event->position() - imageRect().topLeft();
    m_view.dragMoved(*m_start, *m_start);
}

void AnnotationCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!m_start) return;
    m_view.dragMoved(*m_start, event->position() - imageRect().topLeft());
}

void AnnotationCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_start || event->button() != Qt::LeftButton) return;
    const QPointF start = *m_start;
    m_start.reset();
    m_view.dragEnded(start, event->position() - imageRect().topLeft());
}

void AnnotationCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_view.m_pending) placeField();
}

}  // namespace velto
