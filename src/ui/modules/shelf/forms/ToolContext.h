#pragma once

// What every tool form receives: the notch it lies in (its services, closing it, keeping it open
// under a dialog) and the files it works on.
//
//   ToolContext context{model, {QUrl::fromLocalFile("/home/ana/a.pdf")}};
//   runJob(context.model, "Comprimindo PDF", "doc.zipper", [paths = context.paths()](JobProgress& p) {
//       return ToolJobs::compressPDFs(paths, PDFCompression::balanced, std::nullopt, p);
//   });                                          // the job starts and the notch collapses at once

#include "core/actions/DroppedItem.h"
#include "core/files/JobCenter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace velto {

class ActivityCenter;
class Clock;
class Pasteboard;
class ShelfStore;
class TextRecognizer;
class Workspace;

// The application's parts the forms and their jobs use. The container's live as long as the
// process; jobs capture this record by pointer.
struct ToolServices {
    JobCenter* jobs = nullptr;
    ActivityCenter* activity = nullptr;
    ShelfStore* shelf = nullptr;          // none: no file lies in the notch
    Workspace* workspace = nullptr;       // the Trash of extracted archives
    Pasteboard* pasteboard = nullptr;
    Clock* clock = nullptr;
    TextRecognizer* textRecognizer = nullptr;

    // Sets whether a dialog of the application is up, so that the notch stays open under it.
    using Presenting = std::function<void(bool)>;
    // The folder picker with `prompt` on its accept button; none when cancelled.
    std::function<std::optional<QString>(const Presenting&, const QString& prompt)> chooseFolder;
    // The archive password prompt ("Senha incorreta" when `wrong`); none when cancelled or empty.
    std::function<std::optional<QString>(const Presenting&, const QString& fileName, bool wrong)> askPassword;
    // Appends a note with the text; none: the OCR form offers no "Salvar como nota".
    std::function<void(const QString& text)> createNote;
    // The user's Downloads folder; none when the desktop names none. Default: QStandardPaths'.
    std::function<std::optional<QString>()> downloadsFolder;

    std::optional<QString> downloads() const;
};

// The notch a form is shown in, as the form sees it.
struct ToolModel {
    const ToolServices* services = nullptr;
    // Collapses the notch (the `dismiss` event); the tray and its form close.
    std::function<void()> dismiss;
    // Keeps the notch open while a dialog of the application is up.
    ToolServices::Presenting presentingSystemUI;
    // The items of the drop the tray shows, in drop order.
    std::function<QList<DroppedItem>()> droppedItems;

    void close() const {
        if (dismiss) dismiss();
    }
    void setPresentingSystemUI(bool presenting) const {
        if (presentingSystemUI) presentingSystemUI(presenting);
    }
};

struct ToolContext {
    ToolModel model;
    // The files that existed when the form was built, in the order given; never empty for a form
    // that works on files.
    QList<QUrl> urls;

    const ToolServices& services() const { return *model.services; }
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
