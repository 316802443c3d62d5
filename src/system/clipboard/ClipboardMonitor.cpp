#include "system/clipboard/ClipboardMonitor.h"

#include "core/clipboard/ClipboardStore.h"
#include "core/support/Clock.h"
#include "platform/Pasteboard.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

namespace velto {

namespace {
int clampedInt(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

ClipboardMonitor::ClipboardMonitor(ClipboardStore& store, Settings settings, Pasteboard& pasteboard,
                                   const WindowList& windows, const AppCatalog& apps, Clock& clock,
                                   ClipboardCapture::Limits limits, QObject* parent)
    : QObject(parent), m_store(store), m_settings(std::move(settings)), m_pasteboard(pasteboard), m_windows(windows),
      m_apps(apps), m_clock(clock), m_limits(limits), m_worker(std::make_unique<QThreadPool>()),
      m_lastChangeCount(pasteboard.changeCount()) {
    // One reader at a time, in the order of the changes; the encoding runs there too, off the
    // main thread.
    m_worker->setMaxThreadCount(1);
    m_worker->setExpiryTimeout(5000);
}

ClipboardMonitor::~ClipboardMonitor() {
    m_worker->clear();
    m_worker->waitForDone();
}

void ClipboardMonitor::start() {
    if (m_running) return;
    m_running = true;
    m_lastChangeCount = m_pasteboard.changeCount();
    m_changes = connect(&m_pasteboard, &Pasteboard::changed, this, &ClipboardMonitor::scheduleCheck);
}

void ClipboardMonitor::stop() {
    if (!m_running) return;
    m_running = false;
    disconnect(m_changes);
}

void ClipboardMonitor::scheduleCheck() {
    if (m_checkQueued) return;
    m_checkQueued = true;
    // A burst of notices (an owner change and our own write, say) makes one check.
    QMetaObject::invokeMethod(this, [this] {
        m_checkQueued = false;
        if (m_running) check();
    }, Qt::QueuedConnection);
}

void ClipboardMonitor::check() {
    const quint64 count = m_pasteboard.changeCount();
    if (count == m_lastChangeCount) return;
    m_lastChangeCount = count;
    if (m_ownChangeCount && *m_ownChangeCount == count) return;
    const AppSettings settings = m_settings();
    if (!settings.clipboardEnabled || settings.clipboardPaused) return;
    // The application in front now is the copy's source; an ignored one records nothing, and its
    // content is not even read.
    FrontApplication source = FrontApplication::current(m_windows, m_apps);
    if (source.bundleID && std::find(settings.clipboardIgnoredBundleIDs.begin(), settings.clipboardIgnoredBundleIDs.end(),
                                     *source.bundleID) != settings.clipboardIgnoredBundleIDs.end())
        return;

    const quint64 ticket = m_nextTicket++;
    m_pending.push_back(Pending{ticket, std::move(source)});
    std::shared_ptr<Pasteboard::Reader> reader = m_pasteboard.reader();
    QtConcurrent::run(m_worker.get(), [reader, images = m_store.imageWriter(), limits = m_limits] {
        return ClipboardCapture::read(*reader, images, limits);
    }).then(this, [this, ticket](std::optional<ClipboardCapture::Found> found) { join(ticket, std::move(found)); });
}

void ClipboardMonitor::join(quint64 ticket, std::optional<ClipboardCapture::Found> found) {
    for (Pending& p : m_pending)
        if (p.ticket == ticket) {
            p.done = true;
            p.found = std::move(found);
        }
    // Entries join in the order of their changes.
    while (!m_pending.empty() && m_pending.front().done) {
        Pending p = std::move(m_pending.front());
        m_pending.pop_front();
        if (!p.found) continue;
        ClipboardCapture::Found& f = *p.found;
        std::optional<std::pair<int, int>> size;
        if (f.imageSize) size = std::pair{f.imageSize->width(), f.imageSize->height()};
        const ClipItem item = ClipItem::make(f.kind, std::move(f.text), std::move(f.imageFile), size,
                                             std::move(f.files), p.source.name, p.source.bundleID,
                                             std::move(f.signature), m_clock.now());
        const AppSettings settings = m_settings();
        m_store.setMaxItems(clampedInt(settings.clipboardMaxItems));
        m_store.setRetentionDays(clampedInt(settings.clipboardRetentionDays));
        m_store.add(item);
    }
    if (m_pending.empty()) Q_EMIT idle();
}

void ClipboardMonitor::copy(const ClipItem& item) {
    Pasteboard::Content content;
    switch (item.kind) {
    case ClipKind::text:
    case ClipKind::link:
    case ClipKind::color: content.text = item.text.value_or(QString()); break;
    case ClipKind::image:
        // Written only when the stored bytes are a picture; otherwise the clipboard is left empty.
        if (auto png = m_store.imageData(item)) {
            QBuffer buffer(&*png);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "png");
            if (reader.canRead() && reader.size().isValid()) content.png = *png;
        }
        break;
    case ClipKind::files: content.urls = item.fileURLs.value_or(QList<QUrl>()); break;
    }
    m_pasteboard.write(content);
    m_ownChangeCount = m_pasteboard.changeCount();
    m_store.touch(item.id);
}

}  // namespace velto
