#pragma once

// The annotation editor's model: the marks (arrows, rectangles, pen and highlighter strokes,
// texts), the tools, and the document that holds the picture, the committed marks and crop, the
// mark and crop being dragged, and the undo and redo history. Coordinates are the picture's own
// pixels, origin at its top-left corner, y down. Nothing here is ever written to disk: the only
// output is render(), which the editor copies or saves as a new file. The picture is read through
// PictureReader, so a file declaring more pixels than its limit opens no document.
//
//   auto document = AnnotationDocument::read(path);       // any thread
//   document->commit([&](AnnotationSnapshot& s) { s.annotations.push_back(mark); });
//   QImage out = document->render();                      // any thread, on a copy of the state

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <array>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velto {

struct Annotation {
    struct Arrow {
        QPointF start, end;
        bool operator==(const Arrow&) const = default;
    };
    // As dragged: the width or height may be negative.
    struct Rectangle {
        QRectF rect;
        bool operator==(const Rectangle&) const = default;
    };
    struct Pen {
        std::vector<QPointF> points;
        bool operator==(const Pen&) const = default;
    };
    struct Highlight {
        std::vector<QPointF> points;
        bool operator==(const Highlight&) const = default;
    };
    // The top-left corner of the text.
    struct Text {
        QPointF at;
        QString text;
        bool operator==(const Text&) const = default;
    };
    using Shape = std::variant<Arrow, Rectangle, Pen, Highlight, Text>;

    QUuid id = QUuid::createUuid();
    Shape shape;
    QColor color = Qt::red;
    double width = 6;  // pixels; also sets the arrow head, the highlighter's width and the text size

    bool operator==(const Annotation&) const = default;
};

enum class EditorTool { arrow, rectangle, pen, highlight, text, crop };
inline constexpr std::array<EditorTool, 6> allEditorTools{EditorTool::arrow, EditorTool::rectangle,
                                                          EditorTool::pen,   EditorTool::highlight,
                                                          EditorTool::text,  EditorTool::crop};
QString rawValue(EditorTool tool);
std::optional<EditorTool> editorToolFromRaw(const QString& raw);
QString title(EditorTool tool);   // "Seta", "Retângulo", "Caneta", "Marca-texto", "Texto", "Cortar"
QString symbol(EditorTool tool);  // "arrow.up.right", "rectangle", "scribble", "highlighter", "textformat", "crop"

// The committed content: marks in drawing order (later ones over earlier ones) and the part of the
// picture to keep (none: all of it).
struct AnnotationSnapshot {
    std::vector<Annotation> annotations;
    std::optional<QRectF> crop;
    bool operator==(const AnnotationSnapshot&) const = default;
};

namespace annotation_drawing {

// A path through the points in order: no smoothing, no closing; empty for no points.
QPainterPath polyline(const std::vector<QPointF>& points);
// One mark, in picture pixels.
void draw(QPainter& painter, const Annotation& annotation);
// The picture stretched over `canvas` with the marks (and the draft last) scaled by the canvas
// width over the picture's.
void drawLayer(QPainter& painter, const QImage& image, const QSizeF& canvas,
               const std::vector<Annotation>& annotations, const std::optional<Annotation>& draft);
// The picture with the marks at full resolution, cut to the crop: the crop grows outwards to
// whole pixels and is ignored when 2 pixels or less either way; one wholly outside gives a null
// image. Any thread.
QImage render(const QImage& image, const AnnotationSnapshot& snapshot);

}  // namespace annotation_drawing

// One per editor window; main thread. Assigning a value equal to the one held notifies nobody.
class AnnotationDocument : public QObject {
    Q_OBJECT
public:
    // The picture of an image file, upright, within PictureReader's pixel limit; none when the file
    // is no readable picture (or declares too many pixels). Any thread; blocks.
    static std::optional<QImage> read(const QString& path);

    AnnotationDocument(QString path, QImage image, QObject* parent = nullptr);

    const QString& path() const { return m_path; }
    const QImage& image() const { return m_image; }
    QSize pixelSize() const { return m_image.size(); }

    const AnnotationSnapshot& state() const { return m_state; }
    const std::optional<Annotation>& draft() const { return m_draft; }
    void setDraft(std::optional<Annotation> draft);
    const std::optional<QRectF>& draftCrop() const { return m_draftCrop; }
    void setDraftCrop(std::optional<QRectF> crop);
    const std::vector<AnnotationSnapshot>& undoStack() const { return m_undo; }
    const std::vector<AnnotationSnapshot>& redoStack() const { return m_redo; }

    // One undo step, even when the change leaves the state as it was.
    void commit(const std::function<void(AnnotationSnapshot&)>& change);
    void undo();
    void redo();

    // The committed marks at full resolution, without the draft or the dragged crop.
    QImage render() const { return annotation_drawing::render(m_image, m_state); }

Q_SIGNALS:
    void stateChanged();
    void draftChanged();
    void historyChanged();

private:
    QString m_path;
    QImage m_image;
    AnnotationSnapshot m_state;
    std::optional<Annotation> m_draft;
    std::optional<QRectF> m_draftCrop;
    std::vector<AnnotationSnapshot> m_undo;
    std::vector<AnnotationSnapshot> m_redo;
};

}  // namespace velto
