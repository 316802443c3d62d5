#pragma once

// What the drop tray does: its state (the open tool form, the selected file), what its items and
// targets are, and every operation its tiles, rows and menus run: tools, sending over Bluetooth
// (this desktop's AirDrop), sharing, moving
// to the Desktop or the Trash, duplicating, moving to a folder, saving a note, opening, revealing
// and taking items off the shelf. It reports through the activity feed ("smartdrop") and never
// draws; the views read it and call it. Main thread.

#include "core/actions/DroppedItem.h"
#include "core/files/ShelfItem.h"
#include "platform/Share.h"
#include "system/devices/NearbySender.h"
#include "system/fileprocessing/FileOperations.h"
#include "ui/modules/shelf/ShelfListing.h"
#include "ui/modules/shelf/SmartTool.h"
#include "ui/support/AppCommands.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace velto {

class ActivityCenter;
class Clock;
class JobCenter;
class NotesStore;
class ShelfStore;
class TrayDesktop;
class TrayDrop;
class Workspace;
struct ActivityEvent;

class TrayActions : public QObject {
    Q_OBJECT
public:
    using Mode = ShelfListing::Mode;

    // `drop`: the notch's last drop, whose items a result tray shows; none for the shelf tray,
    // which lists the shelf. `commands`: the panel's (closing it, keeping it open while a window
    // of the system is up). `notes`: none while the Notes module is not there ("Salvar como nota"
    // logs that and does nothing). The jobs run the duplicates and moves, so that long file work
    // never holds the panel; `nearby` sends files to a paired device over Bluetooth.
    TrayActions(Mode mode, TrayDrop* drop, AppCommands& commands, ShelfStore& shelf, JobCenter& jobs,
                ActivityCenter& activity, Clock& clock, Workspace& workspace, Share& share, NearbySender& nearby,
                NotesStore* notes, TrayDesktop& desktop, QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The notch's last drop; none for the shelf tray.
    TrayDrop* drop() const { return m_drop; }
    AppCommands& commands() const { return m_commands; }
    ShelfStore& shelf() const { return m_shelf; }
    ActivityCenter& activity() const { return m_activity; }
    Workspace& workspace() const { return m_workspace; }

    // The tray's items (the drop's, or the shelf's), what the tools and actions aim at, and their files.
    std::vector<DroppedItem> items() const;
    std::vector<DroppedItem> targetItems() const;
    QList<QUrl> targetFiles() const;

    // The form on show; none while the tiles show.
    const std::optional<SmartTool>& tool() const { return m_tool; }
    void setTool(std::optional<SmartTool> tool);
    // The one file the tools and actions apply to; none for all.
    const std::optional<QUrl>& selected() const { return m_selected; }
    void setSelected(std::optional<QUrl> selected);
    // A result tray starts over when its items change: no form, no selection.
    void dropChanged();

    // Starts a tool on `urls`, or on the targets: a form, a window, or at once (duplicate, move,
    // save as note).
    void open(SmartTool tool, std::optional<QList<QUrl>> urls = std::nullopt);
    // Sends the files among `urls` over Bluetooth: straight to the only paired device that takes
    // files, else to the one chosen from the desktop's device menu; the sender reports in the feed.
    void sendAirDrop(const QList<QUrl>& urls);
    void moveToDesktop(const QList<QUrl>& urls);
    void moveToTrash(const QList<QUrl>& urls);
    void openFile(const QUrl& file);
    void revealFile(const QUrl& file);
    // The files' place in the file manager: the files there as far as the file looks know (none
    // gone or unanswered), selected, unless they all lie in the notch; else the notch folder, made
    // when missing.
    void revealPlace(const QList<QUrl>& files);
    // Takes the entry off the shelf (a moved file goes back, a copy to the Trash).
    void takeOffShelf(const ShelfItem& entry);

    // Sharing: the services for the targets, and handing them over. beginSharing() keeps the notch
    // open; endSharing() is called when the menu closes, with or without a choice (or the tray
    // goes, which lets go as well).
    QList<Share::Service> shareServices() const;
    void beginSharing();
    void share(const QString& serviceID);
    void endSharing();

Q_SIGNALS:
    void toolChanged();
    void selectionChanged();

private:
    void post(const ActivityEvent& event, bool transientOnly = false);
    void postEvent(const QString& symbol, const QString& title, bool success, std::optional<QString> detail,
                   const QList<QUrl>& files, bool transientOnly = false);
    QList<QUrl> targetsFor(const std::optional<QList<QUrl>>& urls);
    using FileWork = std::function<std::expected<QStringList, FileOperations::OperationError>(JobProgress&)>;
    // Runs file work as a job (progress beside the notch, "Cancelar" in Activity) whose result is
    // the feed's event `done(n)` with `symbol`, or `failure` with the reason; `succeeded` runs on
    // the main thread after a success.
    void runFileJob(const QString& title, const QString& symbol, const QString& failure,
                    QString (*done)(qsizetype), FileWork work, std::function<void()> succeeded);
    std::function<void()> closeWhenDone();
    void duplicate(const QList<QUrl>& targets);
    void moveToChosenFolder(const QList<QUrl>& targets);
    void saveNote();
    // The part of another subsystem is not there yet.
    void unavailable(const QString& what);

    Mode m_mode;
    TrayDrop* m_drop;
    AppCommands& m_commands;
    ShelfStore& m_shelf;
    JobCenter& m_jobs;
    ActivityCenter& m_activity;
    Clock& m_clock;
    Workspace& m_workspace;
    Share& m_share;
    NearbySender& m_nearby;
    NotesStore* m_notes;
    TrayDesktop& m_desktop;
    std::optional<SmartTool> m_tool;
    std::optional<QUrl> m_selected;
    // Held while the share menu is up.
    SystemWindowHold m_sharing;
};

}  // namespace velto
