#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

namespace velto {

// Sending files to a nearby device: on this desktop Bluetooth's Object Push, as the desktops'
// "send files" dialogs do (the device's owner accepts each file there). Only paired devices that
// announce Object Push count. Both calls block (a device may take seconds to answer, or to be
// accepted) and run on a worker thread, never on the main thread; they may run on any thread, one
// call at a time per thread.
class NearbySend {
public:
    // The Object Push service class; a device that lists it takes files.
    static constexpr const char* kObjectPushUUID = "00001105-0000-1000-8000-00805f9b34fb";

    struct Device {
        QString id;       // the system's handle for the device (BlueZ: its object path)
        QString address;  // "AA:BB:CC:DD:EE:FF"
        QString name;     // as the user named it, else as it names itself
        bool operator==(const Device&) const = default;
    };

    // Why nothing can be sent now, in the order it is looked at.
    enum class Unavailable {
        noAdapter,   // no Bluetooth adapter, or no Bluetooth service at all
        poweredOff,  // the adapter is off
        noReceiver,  // no paired device takes files
        noService,   // the sending service (obexd) did not answer
    };

    // Why a send ended before every file was sent.
    struct Failure {
        enum class Kind {
            cancelled,    // `cancelled` said so; the transfer under way was cancelled
            unreachable,  // no session with the device (out of range, off, refused)
            refused,      // the sending service would not take a file
            interrupted,  // a transfer began and ended in error (declined on the device, lost)
            noService,    // the sending service did not answer
        };
        Kind kind = Kind::interrupted;
        QString file;     // the file it stopped at (its path), empty before the first
        QString message;  // the service's own words, when it gave any
        bool operator==(const Failure&) const = default;
    };

    // Bytes of the file at `index` (of the list given to send) sent so far, of `size`.
    using Progress = std::function<void(int index, qint64 sent, qint64 size)>;
    // Asked now and then while a send runs; true stops it.
    using Cancelled = std::function<bool()>;

    virtual ~NearbySend() = default;

    // The paired devices that take files, in the service's order; or why none can be used.
    virtual std::expected<QList<Device>, Unavailable> receivers() = 0;

    // Sends the regular files `files` (absolute paths) to the device one after another, in one
    // session; returns when all were sent, one failed, or `cancelled` answered true.
    virtual std::expected<void, Failure> send(const Device& device, const QStringList& files,
                                              const Progress& progress, const Cancelled& cancelled) = 0;
};

}  // namespace velto
