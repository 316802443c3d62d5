#pragma once

// What a capture card does to its capture, apart from drawing: open, reveal, copy the picture,
// recognise its text, open it in the annotation editor or the studio, shelve it, take it off the
// list or move it to the Trash. Typing, decoding, encoding and recognition run off the main
// thread; the store, the clipboard and the feed are touched back on it. Recognised text never
// reaches the log.
//
//   CaptureCardActions actions(captures, shelf, activity, pasteboard, workspace, recognizer, clock, commands);
//   actions.recognize(item);

#include "core/files/CaptureItem.h"

#include <QObject>
#include <QUrl>

namespace velto {

class ActivityCenter;
class AppCommands;
class CaptureStore;
class Clock;
class Pasteboard;
class ShelfStore;
class TextRecognizer;
class Workspace;

class CaptureCardActions : public QObject {
    Q_OBJECT
public:
    // `recognizer` none: recognition reports "OCR falhou". `commands` are the panel's; they also
    // open the annotation editor, while the application offers it.
    CaptureCardActions(CaptureStore& captures, ShelfStore& shelf, ActivityCenter& activity, Pasteboard& pasteboard,
                       Workspace& workspace, TextRecognizer* recognizer, Clock& clock, AppCommands& commands,
                       QObject* parent = nullptr);

    // An existing image or video file opens in its application; anything else at that path is
    // revealed instead; a path that names nothing does nothing. The file is looked at off the main
    // thread; openEnded follows.
    void open(const CaptureItem& item);
    void reveal(const CaptureItem& item);
    // The picture onto the clipboard as PNG, then "Captura copiada" as a toast; nothing at all when
    // the file is no readable picture.
    void copy(const CaptureItem& item);
    // Stores the text (also an empty one), copies a non-empty one and reports it.
    void recognize(const CaptureItem& item);
    bool canAnnotate() const;
    void annotate(const CaptureItem& item);
    void openInStudio(const CaptureItem& item);
    void shelve(const CaptureItem& item);
    // Off the list; with `trash` the file goes to the Trash first, asked off the main thread, and
    // when that fails the entry stays and the reason is reported; removeEnded follows.
    void remove(const CaptureItem& item, bool trash);

    AppCommands& commands() const { return m_commands; }

Q_SIGNALS:
    // An opening, a copy, a recognition or a move to the Trash ended, whatever its outcome (tests
    // wait on these).
    void openEnded();
    void copyEnded();
    void recognitionEnded();
    void removeEnded();

private:
    CaptureStore& m_captures;
    ShelfStore& m_shelf;
    ActivityCenter& m_activity;
    Pasteboard& m_pasteboard;
    Workspace& m_workspace;
    TextRecognizer* m_recognizer;
    Clock& m_clock;
    AppCommands& m_commands;
};

}  // namespace velto
