#include "system/devices/NearbySender.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/FileNaming.h"
#include "core/files/JobCenter.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <numeric>

namespace velto {

namespace {

QString quoted(const QString& path) { return QStringLiteral("“") + FileNaming::fileNameOf(path) + QStringLiteral("”"); }

QString withMessage(QString text, const QString& message) {
    if (message.trimmed().isEmpty()) return text;
    text.chop(1);  // the full stop
    return text + QStringLiteral(" (") + message.trimmed() + QStringLiteral(").");
}

}  // namespace

NearbySender::NearbySender(NearbySend& nearby, JobCenter& jobs, ActivityCenter& activity, Clock& clock, QObject* parent)
    : QObject(parent), m_nearby(nearby), m_jobs(jobs), m_activity(activity), m_clock(clock) {}

NearbySender::~NearbySender() = default;

QString NearbySender::reason(NearbySend::Unavailable why) {
    switch (why) {
    case NearbySend::Unavailable::noAdapter:
    case NearbySend::Unavailable::poweredOff: return QStringLiteral("Ligue o Bluetooth.");
    case NearbySend::Unavailable::noReceiver: return QStringLiteral("Nenhum dispositivo pareado recebe arquivos.");
    case NearbySend::Unavailable::noService: return QStringLiteral("O serviço de envio (obexd) não respondeu.");
    }
    return {};
}

QString NearbySender::description(const NearbySend::Failure& failure, const QString& device) {
    using Kind = NearbySend::Failure::Kind;
    switch (failure.kind) {
    case Kind::unreachable:
        return withMessage(QStringLiteral("Não foi possível conectar a %1.").arg(device), failure.message);
    case Kind::refused:
        return withMessage(QStringLiteral("O serviço de envio recusou %1.").arg(quoted(failure.file)), failure.message);
    case Kind::interrupted:
        return QStringLiteral("O envio de %1 não terminou: recusado em %2 ou conexão perdida.")
            .arg(quoted(failure.file), device);
    case Kind::noService: return reason(NearbySend::Unavailable::noService);
    case Kind::cancelled: break;
    }
    return {};
}

NearbySender::Sorted NearbySender::sort(const QList<QUrl>& items) {
    Sorted sorted;
    for (const QUrl& url : items) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        const QString path = info.absoluteFilePath();
        if (info.isDir()) sorted.folders << path;
        else if (info.isFile()) sorted.files << path;
    }
    return sorted;
}

void NearbySender::reportUnavailable(NearbySend::Unavailable why) {
    m_activity.post(ActivityEvent::make(m_clock, QString::fromLatin1(kSymbol), nearby_texts::unavailable,
                                        FeedbackStyle::error, QString::fromLatin1(kSource), reason(why)));
}

void NearbySender::findReceivers(std::function<void(const Receivers&)> done) {
    auto* watcher = new QFutureWatcher<Receivers>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->result());
    });
    NearbySend* nearby = &m_nearby;
    watcher->setFuture(QtConcurrent::run(WorkerPools::files(), [nearby] { return nearby->receivers(); }));
}

QString NearbySender::send(const Device& device, const QStringList& files) {
    NearbySend* nearby = &m_nearby;
    QList<qint64> sizes;
    for (const QString& file : files) sizes << QFileInfo(file).size();
    const QString title = QStringLiteral("Enviar para %1").arg(device.name);
    return m_jobs.run(title, QString::fromLatin1(kSymbol), QString::fromLatin1(kSource),
                      [nearby, device, files, sizes](JobProgress& progress) -> JobResult {
        const qint64 total = std::max<qint64>(1, std::accumulate(sizes.begin(), sizes.end(), qint64(0)));
        const auto report = [&](int index, qint64 sent, qint64) {
            const qint64 before = std::accumulate(sizes.begin(), sizes.begin() + index, qint64(0));
            const QString name = FileNaming::fileNameOf(files.value(index));
            progress.update(double(before + sent) / double(total),
                            files.size() > 1 ? QStringLiteral("%1 de %2 · %3").arg(index + 1).arg(files.size()).arg(name)
                                             : name);
        };
        const auto sent = nearby->send(device, files, report, [&] { return progress.isCancelled(); });
        if (!sent) {
            if (sent.error().kind == NearbySend::Failure::Kind::cancelled) return std::unexpected(JobError::cancelled());
            return std::unexpected(JobError::failed(description(sent.error(), device.name)));
        }
        JobOutcome outcome;
        outcome.message = QStringLiteral("Enviado para %1").arg(device.name);
        outcome.detail = files.size() == 1 ? FileNaming::fileNameOf(files.front())
                                           : QStringLiteral("%1 arquivos").arg(files.size());
        return outcome;
    });
}

void NearbySender::offer(const QList<QUrl>& items, const Chooser& choose) {
    const Sorted sorted = sort(items);
    if (!sorted.folders.isEmpty()) {
        QStringList names;
        for (const QString& folder : sorted.folders) names << FileNaming::fileNameOf(folder);
        m_activity.post(ActivityEvent::make(m_clock, QString::fromLatin1(kSymbol), nearby_texts::foldersRefused,
                                            FeedbackStyle::error, QString::fromLatin1(kSource),
                                            QStringLiteral("O Bluetooth envia só arquivos: %1.").arg(names.join(QStringLiteral(", ")))));
    }
    if (sorted.files.isEmpty()) return;
    QPointer<NearbySender> self(this);
    findReceivers([self, files = sorted.files, choose](const Receivers& found) {
        if (!self) return;
        if (!found || found->isEmpty()) {
            self->reportUnavailable(found ? NearbySend::Unavailable::noReceiver : found.error());
            return;
        }
        if (found->size() == 1) {
            self->send(found->front(), files);
            return;
        }
        if (!choose) return;
        choose(*found, [self, files](const Device& device) {
            if (self) self->send(device, files);
        });
    });
}

}  // namespace velto
