#pragma once

// The request a drop-tray tool's option form is made from (AppCommands::makeToolForm; the
// annotation editor and the PDF page organiser are AppCommands requests too).

#include "ui/modules/shelf/SmartTool.h"
#include "ui/support/AppCommands.h"

#include <QList>
#include <QUrl>

#include <functional>

class QWidget;

namespace velto {

// What a tool form is made with (AppCommands::makeToolForm, for every tool except editImage,
// organizePDF, duplicate, move and saveNote).
struct TrayToolForm {
    SmartTool tool;
    // The files the form works on, in order; files that vanished since the drop may be among them.
    QList<QUrl> targets;
    // Leaves the form: the tray shows its tiles again. The form calls it for its own back action.
    std::function<void()> back;
    // The panel's commands: closePanel(), as the forms do right after starting their job
    // (JobCenter::run with the source "smartdrop"; the shelf takes the job's outputs that lie in
    // the notch), and a hold while a window of the system (the folder chooser) is up.
    AppCommands* commands = &noAppCommands();
};

}  // namespace velto
