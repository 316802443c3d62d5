#include "ui/editor/AnnotationDocument.h"

#include "system/images/PictureReader.h"
#include "ui/kit/Fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velto {

namespace {

struct ToolRow {
    EditorTool tool;
    const char* raw;
    const char* title;
    const char* symbol;
};
constexpr ToolRow kTools[] = {
    {EditorTool::arrow, "arrow", "Seta", "arrow.up.right"},
    {EditorTool::rectangle, "rectangle", "Retângulo", "rectangle"},
    {EditorTool::pen, "pen", "Caneta", "scribble"},
    {EditorTool::highlight, "highlight", "Marca-texto", "highlighter"},
    {EditorTool::text, "text", "Texto", "textformat"},
    {EditorTool::crop, "crop", "Cortar", "crop"},
};
const ToolRow& row(EditorTool tool) { return kTools[int(tool)]; }

// The wings open 0.82π away from the arrow's direction.
constexpr double kWingAngle = 0.82 * M_PI;

}  // namespace

QString rawValue(EditorTool tool) { return QString::fromLatin1(row(tool).raw); }
QString title(EditorTool tool) { return QString::fromUtf8(row(tool).title); }
QString symbol(EditorTool tool) { return QString::fromLatin1(row(tool).symbol); }

std::optional<EditorTool> editorToolFromRaw(const QString& raw) {
    for (const ToolRow& r : kTools)
        if (raw == QLatin1String(r.raw)) return r.tool;
    return std::nullopt;
}

namespace annotation_drawing {

QPainterPath polyline(const std::vector<QPointF>& points) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

void draw(QPainter& p, const Annotation& a) {
    const double w = a.width;
    QPen base(a.color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    base.setMiterLimit(10);
    p.setBrush(Qt::NoBrush);
    std::visit(
        [&](const auto& shape) {
            using S = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<S, Annotation::Arrow>) {
                const QPointF a0 = shape.start, b = shape.end;
                const double theta = std::atan2(b.y() - a0.y(), b.x() - a0.x());
                const double length = std::max(4 * w, 14.0);
                QPainterPath path;
                path.moveTo(a0);
                path.lineTo(b);
                for (double side : {kWingAngle, -kWingAngle}) {
                    path.moveTo(b);
                    path.lineTo(b.x() + length * std::cos(theta + side), b.y() + length * std::sin(theta + side));
                }
                p.strokePath(path, base);
            } else if constexpr (std::is_same_v<S, Annotation::Rectangle>) {
                QPainterPath path;
                path.addRoundedRect(shape.rect.normalized(), w, w);
                p.strokePath(path, base);
            } else if constexpr (std::is_same_v<S, Annotation::Pen>) {
                // One point strokes nothing; two equal points make a dot of the round cap.
                if (shape.points.size() < 2) return;
                p.setPen(base);
                p.drawPolyline(shape.points.data(), int(shape.points.size()));
            } else if constexpr (std::is_same_v<S, Annotation::Highlight>) {
                if (shape.points.size() < 2) return;
                QColor ink = a.color;
                ink.setAlphaF(0.35 * ink.alphaF());
                QPen marker(ink, 5 * w, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin);
                marker.setMiterLimit(10);
                // One path stroked once: where the stroke crosses itself it does not darken.
                p.strokePath(polyline(shape.points), marker);
            } else if constexpr (std::is_same_v<S, Annotation::Text>) {
                if (shape.text.isEmpty()) return;
                QFont font = kit::systemFont(12, kit::Weight::bold);
                font.setPixelSize(std::max(1, int(std::lround(7 * w))));
                p.setFont(font);
                p.setPen(a.color);
                const QFontMetricsF metrics(font);
                p.drawText(QPointF(shape.at.x(), shape.at.y() + metrics.ascent()), shape.text);
            }
        },
        a.shape);
}

void drawLayer(QPainter& p, const QImage& image, const QSizeF& canvas, const std::vector<Annotation>& annotations,
               const std::optional<Annotation>& draft) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), canvas), image);
    if (image.width() <= 0) return;
    const double s = canvas.width() / image.width();
    p.save();
    p.scale(s, s);
    for (const Annotation& a : annotations) draw(p, a);
    if (draft) draw(p, *draft);
    p.restore();
}

QImage render(const QImage& image, const AnnotationSnapshot& snapshot) {
    if (image.isNull()) return {};
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        drawLayer(p, image, QSizeF(image.size()), snapshot.annotations, std::nullopt);
    }
    if (!snapshot.crop) return out;
    const QRectF c = snapshot.crop->normalized();
    const double left = std::floor(c.left()), top = std::floor(c.top());
    const double right = std::ceil(c.right()), bottom = std::ceil(c.bottom());
    if (right - left <= 2 || bottom - top <= 2) return out;
    const QRect cut = QRect(int(left), int(top), int(right - left), int(bottom - top)).intersected(out.rect());
    if (cut.isEmpty()) return {};
    return out.copy(cut);
}

}  // namespace annotation_drawing

std::optional<QImage> AnnotationDocument::read(const QString& path) {
    // Whole pictures: any side the pixel limit admits.
    QImage image = PictureReader::readFile(path, {1 << 20, PictureReader::kMaxPixels});
    if (image.isNull()) return std::nullopt;
    return image;
}

AnnotationDocument::AnnotationDocument(QString path, QImage image, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_image(std::move(image)) {}

void AnnotationDocument::setDraft(std::optional<Annotation> draft) {
    if (draft == m_draft) return;
    m_draft = std::move(draft);
    Q_EMIT draftChanged();
}

void AnnotationDocument::setDraftCrop(std::optional<QRectF> crop) {
    if (crop == m_draftCrop) return;
    m_draftCrop = crop;
    Q_EMIT draftChanged();
}

void AnnotationDocument::commit(const std::function<void(AnnotationSnapshot&)>& change) {
    m_undo.push_back(m_state);
    m_redo.clear();
    change(m_state);
    Q_EMIT historyChanged();
    Q_EMIT stateChanged();
}

void AnnotationDocument::undo() {
    if (m_undo.empty()) return;
    m_redo.push_back(m_state);
    m_state = std::move(m_undo.back());
    m_undo.pop_back();
    Q_EMIT historyChanged();
    Q_EMIT stateChanged();
}

void AnnotationDocument::redo() {
    if (m_redo.empty()) return;
    m_undo.push_back(m_state);
    m_state = std::move(m_redo.back());
    m_redo.pop_back();
    Q_EMIT historyChanged();
    Q_EMIT stateChanged();
}

}  // namespace velto
