#pragma once

// The annotation editor's content: a toolbar (tools, colours, line width, undo and redo, the
// status text, "Copiar" and "Salvar") above the picture, fitted into the window and never
// enlarged, on which drags draw the selected tool's marks, place text or drag out a crop. Saving
// writes a new "<name> (editada).png" beside the source (never over a file), reports it, lists it
// with the captures when the source is one, and closes the window. Rendering, encoding and
// writing run on a worker. Keys: Ctrl+Z, Ctrl+Shift+Z, Ctrl+Shift+C, Ctrl+S. It is drawn in the scheme
// the theme setting and the desktop give when it opens.
//
//   auto* view = new AnnotationEditorView(document, activity, captures, pasteboard, clock, settings, desktop);
//   QObject::connect(view, &AnnotationEditorView::closeRequested, window, &QWidget::close);

#include "ui/editor/AnnotationDocument.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velto {

class ActivityCenter;
class CaptureStore;
class Clock;
class DesktopPreferences;
class Pasteboard;
class SettingsStore;

namespace annotation_editor {
// The factor the picture is shown at in an area: it fits, never enlarged.
double fitScale(const QSizeF& area, const QSize& pixels);
// "Desfazer (Ctrl+Z)", "Refazer (Ctrl+Shift+Z)".
QString undoHelp();
QString redoHelp();
// The swatches, in order: red, orange, yellow, green, blue, white, black.
std::vector<QColor> colours();
// "Fina" 3, "Média" 6, "Grossa" 12.
std::vector<std::pair<QString, double>> widths();
}  // namespace annotation_editor

class AnnotationCanvas;

class AnnotationEditorView : public QWidget {
    Q_OBJECT
public:
    // The saved copy is reported in `activity` and listed in `captures` when its source is there.
    AnnotationEditorView(AnnotationDocument& document, ActivityCenter& activity, CaptureStore& captures,
                         Pasteboard& pasteboard, Clock& clock, SettingsStore& settings, DesktopPreferences& desktop,
                         QWidget* parent = nullptr);
    ~AnnotationEditorView() override;

    static constexpr int kMinimumWidth = 720;
    static constexpr int kButtonPadding = 10;
    static constexpr int kMinimumHeight = 520;

    AnnotationDocument& document() const { return m_document; }
    EditorTool tool() const { return m_tool; }
    void setTool(EditorTool tool);
    const QColor& colour() const { return m_colour; }
    void setColour(const QColor& colour);
    double lineWidth() const { return m_width; }
    void setLineWidth(double width);
    const std::optional<QString>& message() const { return m_message; }

    // The text being typed, at its top-left corner in picture pixels.
    struct PendingText {
        QPointF at;
        QString value;
    };
    const std::optional<PendingText>& pendingText() const { return m_pending; }
    QLineEdit* textField() const;

    // A drag on the picture from one view point to another (points of the shown picture).
    void dragMoved(QPointF start, QPointF current);
    void dragEnded(QPointF start, QPointF end);
    void commitText();
    // Render (off the main thread), then the clipboard and "Copiado"; nothing when there is no image.
    void copy();
    // Render, encode and write "<stem> (editada).png" beside the source; reports, lists, closes.
    void save();
    double scale() const;
    AnnotationCanvas* canvas() const { return m_canvas; }
    QAbstractButton* undoButton() const { return m_undo; }
    QAbstractButton* redoButton() const { return m_redo; }

Q_SIGNALS:
    // A copy or a save ended, whatever its outcome (tests wait on these).
    void copyEnded();
    void saveEnded();
    // Saved: the window closes.
    void closeRequested();

private:
    friend class AnnotationCanvas;
    QPointF toImage(QPointF point, bool clamp) const;
    void setMessage(const QString& message);
    void syncHistory();

    AnnotationDocument& m_document;
    ActivityCenter& m_activity;
    CaptureStore& m_captures;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    EditorTool m_tool = EditorTool::arrow;
    QColor m_colour = Qt::red;
    double m_width = 6;
    std::optional<PendingText> m_pending;
    std::optional<QString> m_message;
    bool m_saving = false;
    AnnotationCanvas* m_canvas = nullptr;
    QAbstractButton* m_undo = nullptr;
    QAbstractButton* m_redo = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_widthPicker = nullptr;
    QList<QAbstractButton*> m_toolButtons;
    QList<QAbstractButton*> m_swatches;
};

// The picture area: the picture fitted and centred on the under-page colour, its marks, the crop
// shading and the text field; drags go to the view.
class AnnotationCanvas : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationCanvas(AnnotationEditorView& view);
    // Where the shown picture lies in the canvas.
    QRectF imageRect() const;
    QLineEdit* textField() const { return m_field; }
    void placeField();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AnnotationEditorView& m_view;
    std::optional<QPointF> m_start;
    QLineEdit* m_field = nullptr;
};

}  // namespace velto
