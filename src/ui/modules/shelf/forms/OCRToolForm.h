#pragma once

// The text-recognition form: as soon as it is shown it reads the text of every image in turn on
// this computer, then shows it in a selectable box with "Salvar como nota" and "Copiar texto"; the
// first image that cannot be read ends it with the reason in red. Nothing is written to disk.

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QFutureWatcher>
#include <QWidget>

#include <expected>
#include <optional>

class QPlainTextEdit;

namespace velto {

class ActivityCenter;
class Clock;
class NotesStore;
class Pasteboard;
class TextRecognizer;

namespace kit {
class NotchActionButton;
}

class OCRToolForm : public QWidget {
    Q_OBJECT
public:
    enum class State { working, failed, done };

    // `recognizer` none: no text recogniser on this desktop (the form fails at once); `notes` none:
    // "Salvar como nota" is not offered.
    OCRToolForm(ToolContext context, TextRecognizer* recognizer, NotesStore* notes, Pasteboard& pasteboard,
                ActivityCenter& activity, Clock& clock, QWidget* parent = nullptr);
    ~OCRToolForm() override;

    State state() const;
    const std::optional<QString>& text() const { return m_text; }
    const std::optional<QString>& error() const { return m_error; }
    // Shows a finished recognition (or its failure), as the task does; for tests and previews.
    void finish(std::expected<QString, QString> result);

    void saveAsNote();
    void copyText();

    QPlainTextEdit* box() const { return m_box; }
    kit::NotchActionButton* saveButton() const { return m_save; }
    kit::NotchActionButton* copyButton() const { return m_copy; }

Q_SIGNALS:
    void finished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void post(const QString& symbol, const QString& title);

    ToolContext m_context;
    TextRecognizer* m_recognizer;
    NotesStore* m_notes;
    Pasteboard& m_pasteboard;
    ActivityCenter& m_activity;
    Clock& m_clock;
    bool m_started = false;
    std::optional<QString> m_text;
    std::optional<QString> m_error;
    QWidget* m_working;
    QWidget* m_failed;
    QWidget* m_done;
    QPlainTextEdit* m_box;
    kit::NotchActionButton* m_save;
    kit::NotchActionButton* m_copy;
    QFutureWatcher<std::expected<QString, QString>> m_watcher;
};

}  // namespace velto
