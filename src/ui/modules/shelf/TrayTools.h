#pragma once

// What the drop tray opens that other parts of the application build: the tools' option forms,
// the annotation editor, the PDF page organiser, and new notes. The application makes one
// TrayTools and hands it to every tray (the notch's and the Shelf module's); each part fills its
// member when it exists. A member left empty makes the tray log one line ("… ainda não está
// disponível") and stay as it is.
//
//   tools.form = [&](const TrayToolForm& request) -> QWidget* {
//       return new ImageToolForm(request.tool, request.targets, services, *request.commands, request.back);
//   };
//   tools.createNote = [&](const QString& text) { services.notes().createNote(text); };

#include "ui/modules/shelf/SmartTool.h"
#include "ui/support/AppCommands.h"

#include <QList>
#include <QUrl>

#include <functional>

class QWidget;

namespace velto {

// What a tool form is made with.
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

struct TrayTools {
    // The option form of the tool, shown in the tray in place of its tiles (the tray owns the
    // widget). Called for every tool except editImage, organizePDF, duplicate, move and saveNote.
    std::function<QWidget*(const TrayToolForm& request)> form;
    // Opens the annotation editor in a window of its own on one image; the notch has closed.
    // Reports an unreadable image itself ("Não foi possível abrir a imagem").
    std::function<void(const QUrl& image)> annotate;
    // Opens the PDF page organiser on one PDF; the notch has closed. Reports a PDF it cannot open.
    std::function<void(const QUrl& pdf)> organizePDF;
    // Appends a note with the text (it may be empty).
    std::function<void(const QString& text)> createNote;
};

}  // namespace velto
