#pragma once

// The inspector column of the studio editor: a header with the tab's symbol and title over the
// inspector of the model's tab (frame, cut, zoom, cursor, format, audio, keys). Each inspector
// writes through the model's change path and shows the model again on sync().

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velto {

class StudioEditorModel;

class InspectorPage : public QWidget {
public:
    using QWidget::QWidget;
    virtual void sync() = 0;
};

class StudioInspector : public QWidget {
public:
    explicit StudioInspector(StudioEditorModel& model, QWidget* parent = nullptr);
    InspectorPage* page() const { return m_page; }

private:
    void showTab();

    StudioEditorModel& m_model;
    QLabel* m_header;
    QVBoxLayout* m_layout;
    InspectorPage* m_page = nullptr;
};

InspectorPage* makeInspectorPage(StudioEditorModel& model);

}  // namespace velto
