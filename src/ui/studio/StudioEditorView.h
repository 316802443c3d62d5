#pragma once

// The whole content of a studio editor window: the tab rail, the inspector column, the top bar
// over the live preview, the timeline panel; the export sheet while the model asks for it, the
// failure alert, and the editor's eight keys, which win over the focused control.
//
//   auto* view = new StudioEditorView(model, window);

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace velto {

class StudioEditorModel;
class StudioInspector;
class StudioSegmented;
class TimelineTracks;
class Workspace;

// The live preview: the player's frames letterboxed on black in a rounded frame of the canvas's
// ratio; a new frame repaints only this widget.
class StudioPreviewSurface : public QWidget {
public:
    explicit StudioPreviewSurface(StudioEditorModel& model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    StudioEditorModel& m_model;
};

class StudioEditorView : public QWidget {
public:
    StudioEditorView(StudioEditorModel& model, Workspace* workspace, QWidget* parent = nullptr);
    ~StudioEditorView() override;

    StudioEditorModel& model() const { return m_model; }
    StudioInspector* inspector() const { return m_inspector; }
    TimelineTracks* tracks() const { return m_tracks; }
    StudioPreviewSurface* preview() const { return m_preview; }
    QDialog* exportSheet() const { return m_sheet; }
    QMessageBox* failureAlert() const { return m_alert; }
    // Runs one of the editor's keys as the window would; false when it is none of them.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeTabRail();
    QWidget* makeTopBar();
    QWidget* makeTimelinePanel();
    void placePreview();
    void syncTopBar();
    void syncTimelineHeader();
    void showExportSheet(bool shown);

    StudioEditorModel& m_model;
    Workspace* m_workspace;
    QList<QToolButton*> m_tabButtons;
    StudioInspector* m_inspector = nullptr;
    QToolButton* m_undo = nullptr;
    QToolButton* m_redo = nullptr;
    StudioSegmented* m_aspect = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_showVideo = nullptr;
    QPushButton* m_export = nullptr;
    QWidget* m_previewArea = nullptr;
    StudioPreviewSurface* m_preview = nullptr;
    QPushButton* m_deleteZoom = nullptr;
    QToolButton* m_play = nullptr;
    QLabel* m_clock = nullptr;
    TimelineTracks* m_tracks = nullptr;
    QPointer<QDialog> m_sheet;
    QPointer<QMessageBox> m_alert;
};

}  // namespace velto
