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
class ShelfStore;
class Workspace;
struct ActivityEvent;
struct TrayTools;

class TrayActions : public QObject {
    Q_OBJECT
public:
    using Mode = ShelfListing::Mode;

    // The application's parts the tray works with.
    struct Services {
        ShelfStore* shelf = nullptr;
        ActivityCenter* activity = nullptr;
        Workspace* workspace = nullptr;
        Share* share = nullptr;
        Clock* clock = nullptr;
        TrayTools* tools = nullptr;
        NearbySender* nearby = nullptr;  // files to a paired device over Bluetooth
        // Runs the duplicates and moves, so that long file work never holds the panel.
        JobCenter* jobs = nullptr;
    };

    // The notch the tray lies in (the view model, or the Shelf module's context).
    struct Host {
        // The items of the last drop (the result tray's items).
        std::function<QList<DroppedItem>()> droppedItems;
        std::function<void(const DroppedItem&)> removeDroppedItem;
        // The panel's commands: closing it, and keeping it open while a window of the system is up.
        AppCommands* commands = &noAppCommands();
    };

    TrayActions(Mode mode, Services services, Host host, QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    const Services& services() const { return m_services; }
    const Host& host() const { return m_host; }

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
    // files, else to the one chosen from chooseDevice; the sender reports in the feed.
    void sendAirDrop(const QList<QUrl>& urls);
    void moveToDesktop(const QList<QUrl>& urls);
    void moveToTrash(const QList<QUrl>& urls);
    void openFile(const QUrl& file);
    void revealFile(const QUrl& file);
    // The files' place in the file manager: the files that exist, selected, unless they all lie in
    // the notch; else the notch folder, made when missing.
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

    // The Desktop folder; none when it does not exist. Tests give their own.
    std::function<std::optional<QString>()> desktopFolder;
    // The menu of paired devices when several take files (keeps the notch open while it is up);
    // tests give their own.
    NearbySender::Chooser chooseDevice;
    // The folder picker; tests give their own.
    std::function<std::optional<QString>(const QString& prompt)> chooseFolder;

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
    Services m_services;
    Host m_host;
    std::optional<SmartTool> m_tool;
    std::optional<QUrl> m_selected;
    // Held while the share menu is up.
    SystemWindowHold m_sharing;
};

}  // namespace velto
