#pragma once

#include "platform/NearbySend.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace velto {

class ActivityCenter;
class Clock;
class JobCenter;

// Sends dropped files to a nearby device over Bluetooth (the platform's NearbySend): looks for
// the paired devices that take files off the main thread, sends as a cancellable job ("Cancelar"
// beside the notch cancels the transfer under way), and posts what happened to the feed: "Enviado
// para <device>", the transfer's error, or "Bluetooth indisponível" with the reason. Object Push
// sends files: folders are refused with a line of their own. Nothing is moved or removed: the
// files stay where they were, whatever the outcome. Main thread.
class NearbySender : public QObject {
    Q_OBJECT
public:
    using Device = NearbySend::Device;
    using Receivers = std::expected<QList<Device>, NearbySend::Unavailable>;
    // Asked on the main thread when several devices take files: shows them by name and calls
    // `pick` with the one chosen (never, when none is).
    using Chooser = std::function<void(const QList<Device>& devices, std::function<void(const Device&)> pick)>;

    static constexpr const char* kSymbol = "dot.radiowaves.up.forward";
    static constexpr const char* kSource = "smartdrop";

    NearbySender(NearbySend& nearby, JobCenter& jobs, ActivityCenter& activity, Clock& clock, QObject* parent = nullptr);
    ~NearbySender() override;

    // The whole request: the folders among `items` are refused, the files of this machine among
    // the rest go to the only device that takes them, or to the one `choose` gives; links and
    // texts are left out. Nothing happens when no file remains.
    void offer(const QList<QUrl>& items, const Chooser& choose);

    // The steps of offer(). `done` runs on the main thread, never after this object is gone.
    void findReceivers(std::function<void(const Receivers&)> done);
    // Starts the job that sends `files` (absolute paths) to `device`; the job's id.
    QString send(const Device& device, const QStringList& files);
    void reportUnavailable(NearbySend::Unavailable why);

    // "Ligue o Bluetooth.", "Nenhum dispositivo pareado recebe arquivos.", "O serviço de envio
    // (obexd) não respondeu."
    static QString reason(NearbySend::Unavailable why);
    // The feed's text of a send that failed (not of a cancelled one).
    static QString description(const NearbySend::Failure& failure, const QString& device);

    // The items split into regular files and folders (absolute paths); anything else is left out.
    struct Sorted {
        QStringList files;
        QStringList folders;
    };
    static Sorted sort(const QList<QUrl>& items);

private:
    NearbySend& m_nearby;
    JobCenter& m_jobs;
    ActivityCenter& m_activity;
    Clock& m_clock;
};

namespace nearby_texts {
inline const QString unavailable = QStringLiteral("Bluetooth indisponível");
inline const QString foldersRefused = QStringLiteral("Pastas não vão por Bluetooth");
}  // namespace nearby_texts

}  // namespace velto
