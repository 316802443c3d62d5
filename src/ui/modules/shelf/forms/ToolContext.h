#pragma once

// What every tool form receives: the notch it lies in (where its jobs run, the desktop's prompts,
// and its commands: closing it, keeping it open under a dialog) and the files it works on. What
// only some forms use (the Trash, the text recogniser, the notes) each takes in its constructor.
//
//   ToolContext context{model, {QUrl::fromLocalFile("/home/ana/a.pdf")}};
//   runJob(context.model, "Comprimindo PDF", "doc.zipper", [paths = context.paths()](JobProgress& p) {
//       return ToolJobs::compressPDFs(paths, PDFCompression::balanced, std::nullopt, p);
//   });                                          // the job starts and the notch collapses at once

#include "core/actions/DroppedItem.h"
#include "core/files/JobCenter.h"
#include "ui/support/AppCommands.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velto {

class ShelfStore;
class TrayDesktop;
class TrayDrop;

// Where a form's jobs run: the container's JobCenter, and the shelf whose notch folder the
// files may lie in. Jobs keep pointers to these parts, which live as long as the process.
struct ToolRun {
    JobCenter& jobs;
    ShelfStore* shelf;  // none: no file lies in the notch
};

// The notch a form is shown in, as the form sees it.
struct ToolModel {
    ToolRun run;
    // The folder picker, the archive password prompt and the Downloads folder.
    TrayDesktop& desktop;
    // The panel's commands: closePanel() collapses the notch (the tray and its form close), a
    // hold keeps it open while a dialog of the form is up.
    AppCommands* commands = &noAppCommands();
    // The drop the tray shows, whose files a form without targets works on; none: no drop.
    const TrayDrop* drop = nullptr;

    void close() const { commands->closePanel(); }
};

struct ToolContext {
    ToolModel model;
    // The files that existed when the form was built, in the order given; never empty for a form
    // that works on files.
    QList<QUrl> urls;

    // The files as local paths, in order.
    QStringList paths() const;
    // Whether every file lies in the notch folder (the first one outside ends the search); true
    // for no files.
    bool inNotch() const;
};

// The run pattern of every form: starts `work` on the notch's JobCenter under `title` and
// `symbol` with the source "smartdrop", then collapses the notch at once. The form keeps nothing
// of the job.
void runJob(const ToolModel& model, const QString& title, const QString& symbol, JobCenter::Work work);

}  // namespace velto
