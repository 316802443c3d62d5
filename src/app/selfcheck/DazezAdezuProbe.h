#pragma once

// The context toolbar's self-checks against the real desktop: how many menu commands each running
// application shows and how long reading them takes, whether typed keys and a pressed menu command
// reach the default text editor (--probe-smart); every menu command of one application
// (--probe-menus); and the design applications' colours (--probe-adobe). Each writes its report
// once and hands `finished` the exit status (0, or 1 when the report could not be written). They
// run on the event loop; what may block runs on the accessibility thread or a worker.

#include "app/PlatformServices.h"
#include "core/context/MenuCommand.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QObject;
class QProcess;

namespace velto {

class AccessibleTree;
class Clock;

namespace DazezAdezuProbe {

// Uses the platform's accessibility, windows, installed applications, made-up keys, keyboard layout
// and scripts; the rest of it may be empty.
void run(PlatformServices& platform, Clock& clock, const QString& output, std::function<void(int)> finished);
void menus(PlatformServices& platform, const QString& bundleID, const QString& output,
           std::function<void(int)> finished);
void runAdobe(ScriptRunner& scripts, const QString& output, std::function<void(int)> finished);

// The text field of an editor's window, the focused one first, and its text and first character's font.
struct TypedText {
    QString text;
    QString font;
};
TypedText readTyped(AccessibleTree& tree, qint64 pid);
// The desktop's editor for plain text, as the program and arguments its entry runs (a file to open
// goes last); none when the desktop names none.
std::optional<QStringList> textEditorCommand();

// Starts that editor on an empty file "velto.txt" in `folder` and activates it once its window shows
// and it is on the accessibility bus (12 s at most); `ready` then gets the process, which `owner`
// holds, or null when there is no editor or it never showed.
void startTextEditor(PlatformServices& platform, Clock& clock, QObject* owner, const QString& folder,
                     std::function<void(QProcess*)> ready);

// Ends the editor started so.
void endTextEditor(QProcess* editor);

// "menus org.gnome.TextEditor: 12 comandos em 40 ms — Arquivo › Novo [Ctrl+N] | ...", the first three
// commands as the sample.
QString menusLine(const QString& bundleID, const std::vector<MenuCommand>& commands, qint64 milliseconds);
// A command of the menus report: "Arquivo › Salvar  [Ctrl+S]".
QString menuListing(const MenuCommand& command);
// The distance of two colours of six hexadecimal digits (0 to 441); 441 for any other text.
int distance(const QString& a, const QString& b);

}  // namespace DazezAdezuProbe

}  // namespace velto
