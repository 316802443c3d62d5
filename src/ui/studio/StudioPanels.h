#pragma once

// The inspector column of the studio editor: a header with the tab's symbol and title over the
// inspector of the model's tab (frame, cut, zoom, cursor, format, audio, keys). Each inspector
// writes through the model's change path and shows the model again on sync().

#include "ui/studio/StudioListing.h"

#include <QWidget>

#include <map>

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
    // Made on first showing and kept, so that the focused control outlives a change of tab.
    std::map<StudioTab, InspectorPage*> m_pages;
};

InspectorPage* makeInspectorPage(StudioEditorModel& model);

}  // namespace velto
