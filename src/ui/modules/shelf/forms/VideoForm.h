#pragma once

// The video form: the export preset and a job that converts every video in turn to MPEG-4 and
// reports the sizes before and after.

#include "system/fileprocessing/VideoPreset.h"
#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <optional>

namespace velto {

class FormPicker;
class RunBar;

class VideoForm : public QWidget {
    Q_OBJECT
public:
    explicit VideoForm(ToolContext context, QWidget* parent = nullptr);

    VideoPreset preset() const { return m_preset; }
    void setPreset(VideoPreset preset);
    void setDestination(std::optional<QString> destination) { m_destination = std::move(destination); }
    void run();

    FormPicker* picker() const { return m_picker; }
    RunBar* runBar() const { return m_runBar; }

private:
    ToolContext m_context;
    VideoPreset m_preset = VideoPreset::hevc1080;
    std::optional<QString> m_destination;
    FormPicker* m_picker;
    RunBar* m_runBar;
};

}  // namespace velto
