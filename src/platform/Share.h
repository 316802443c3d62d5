#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace velto {

// Handing files, links and texts to another program of this desktop to send them on. Items are
// what DroppedItem::shareable() gives: a QUrl (a file of this machine or a link) or a QString.
// AirDrop does not exist on this desktop: airDropAvailable() is false. Main thread.
class Share {
public:
    struct Service {
        QString id;
        QString title;   // "E-mail"
        QString symbol;  // of the symbol catalogue
        bool operator==(const Service&) const = default;
    };

    virtual ~Share() = default;

    // The services that can take these items, in menu order; none when nothing can.
    virtual QList<Service> services(const QList<QVariant>& items) const = 0;
    // Hands the items to the service without waiting for it; false when it could not be started.
    virtual bool perform(const QString& serviceID, const QList<QVariant>& items) = 0;
    virtual bool airDropAvailable() const { return false; }
};

}  // namespace velto
