#pragma once

#include "core/clipboard/ClipItem.h"
#include "core/settings/AppSettings.h"
#include "system/apps/FrontApplication.h"
#include "system/clipboard/ClipboardCapture.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace velto {

class AppCatalog;
class ClipboardStore;
class Clock;
class Pasteboard;
class WindowList;

// Feeds the clipboard history from the desktop's clipboard, and puts entries back on it.
//
// Nothing polls: each change the clipboard layer reports (a burst of them taken as one) runs one
// check on the main thread, in this order: the change count against the last one seen (stored
// first, so a change skipped for any reason is never looked at again); the application's own
// copy-back; the settings, read afresh (history off or paused); the application in front (an
// ignored one, by its desktop-file id); then the owner's types and content are read on a worker
// thread (a type that marks the copy secret stops it) and the entry joins the store on the main
// thread, the entries of several changes in the order of the changes. Content on the clipboard
// when the monitor is made or started is never recorded. No content is ever logged.
class ClipboardMonitor : public QObject {
    Q_OBJECT
public:
    using Settings = std::function<AppSettings()>;

    ClipboardMonitor(ClipboardStore& store, Settings settings, Pasteboard& pasteboard, const WindowList& windows,
                     const AppCatalog& apps, Clock& clock, ClipboardCapture::Limits limits = {},
                     QObject* parent = nullptr);
    // Waits for a read under way (each wait on the owner is bounded); drops those not started.
    ~ClipboardMonitor() override;

    // Starts following the clipboard from what is on it now; nothing when running.
    void start();
    void stop();
    bool isRunning() const { return m_running; }

    // Puts the entry back on the clipboard (an image as PNG, files as file addresses) and touches
    // it in the store; the change this makes is not recorded. Also while stopped.
    void copy(const ClipItem& item);

    // Reads started and not yet joined (for tests and the benchmark).
    int pendingReads() const { return int(m_pending.size()); }

Q_SIGNALS:
    // Every read started so far has been joined (or dropped).
    void idle();

private:
    void scheduleCheck();
    void check();
    void join(quint64 ticket, std::optional<ClipboardCapture::Found> found);

    struct Pending {
        quint64 ticket;
        FrontApplication source;
        bool done = false;
        std::optional<ClipboardCapture::Found> found;
    };

    ClipboardStore& m_store;
    Settings m_settings;
    Pasteboard& m_pasteboard;
    const WindowList& m_windows;
    const AppCatalog& m_apps;
    Clock& m_clock;
    ClipboardCapture::Limits m_limits;
    std::unique_ptr<QThreadPool> m_worker;
    bool m_running = false;
    bool m_checkQueued = false;
    quint64 m_lastChangeCount = 0;
    std::optional<quint64> m_ownChangeCount;
    quint64 m_nextTicket = 1;
    std::deque<Pending> m_pending;
    QMetaObject::Connection m_changes;
};

}  // namespace velto
