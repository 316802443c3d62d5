#pragma once

// The form of one drop-tray tool, the only way the tray shows one: it gathers the files the tool
// works on (the targets, else the drop's files) that still exist, and shows that tool's form for
// them, or "O arquivo não está mais aqui" with "Voltar" when none is left. The files are gathered
// again each time the form is shown; a file gone meanwhile drops out.
//
//   auto* form = new ToolForm(SmartTool::compressPDF, forms, model, targets, [tray] { tray->showTiles(); });

#include "ui/modules/shelf/forms/ToolContext.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class ActivityCenter;
class Clock;
class NotesStore;
class Pasteboard;
class TextRecognizer;
class Workspace;
struct TrayToolForm;

// Makes the tray's tool forms, handing each form the parts it uses: what
// AppCommands::makeToolForm carries out in the running application. The parts live as long as
// the process.
class ToolForms {
public:
    // `recognizer` none: no text recogniser on this desktop; `notes` none: the OCR form offers no
    // "Salvar como nota". `application`: the commands a job's password prompt holds a panel open with.
    ToolForms(ToolRun run, TrayDesktop& desktop, ActivityCenter& activity, Clock& clock, Workspace& trash,
              Pasteboard& pasteboard, TextRecognizer* recognizer, NotesStore* notes, AppCommands& application);

    QWidget* make(const TrayToolForm& request) const;
    // Builds the form of `kind` for these files, as the frame does.
    QWidget* makeForm(ToolFormKind kind, const ToolContext& context) const;

private:
    ToolRun m_run;
    TrayDesktop& m_desktop;
    ActivityCenter& m_activity;
    Clock& m_clock;
    Workspace& m_trash;
    Pasteboard& m_pasteboard;
    TextRecognizer* m_recognizer;
    NotesStore* m_notes;
    AppCommands& m_application;
};

class ToolForm : public QWidget {
    Q_OBJECT
public:
    // The one entry of the tray: the form of `tool` (nothing for a tool the tray carries out).
    ToolForm(SmartTool tool, const ToolForms& forms, ToolModel model, std::optional<QList<QUrl>> targets,
             std::function<void()> back, QWidget* parent = nullptr);
    // `kind` none: a tool without a form (saveNote): nothing shows, also without files.
    ToolForm(std::optional<ToolFormKind> kind, const ToolForms& forms, ToolModel model,
             std::optional<QList<QUrl>> targets, std::function<void()> back, QWidget* parent = nullptr);

    std::optional<ToolFormKind> kind() const { return m_kind; }
    // The files the form works on now.
    const QList<QUrl>& urls() const { return m_urls; }
    // The tool's form; none while the missing-file notice shows (or for a tool without a form).
    QWidget* form() const { return m_form; }
    bool showsMissingNotice() const { return m_notice != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* makeNotice();

    std::optional<ToolFormKind> m_kind;
    ToolForms m_forms;  // a copy: the parts it hands on outlive the frame
    ToolModel m_model;
    std::optional<QList<QUrl>> m_targets;
    std::function<void()> m_back;
    QList<QUrl> m_urls;
    bool m_built = false;
    QWidget* m_form = nullptr;
    QWidget* m_notice = nullptr;
};

}  // namespace velto
