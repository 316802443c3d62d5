#pragma once

#include <QObject>
#include <QStringList>

namespace velto {

// Watches the system's drag-and-drop selection: a counter that moves whenever a drag source
// takes it (a new drag puts content up), and the content types the current source offers.
// Main thread.
class DragMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    // Increases by one each time a drag source takes the drag selection; 0 until the first.
    virtual quint64 changeCount() const = 0;
    // The MIME types (or target names) the current drag source offers; empty without a source,
    // and also while a source's types cannot be read (one with three types or fewer need not list
    // them anywhere but in its messages to the window under the pointer): empty is not "none".
    virtual QStringList offeredTypes() const = 0;

Q_SIGNALS:
    // A drag source took the drag selection: changeCount() has moved.
    void changed();
    // The offered types of the current source became known or changed.
    void offeredTypesChanged();
};

// Whether the types carry files, links or text (the content that the notch takes); an image
// or another type alone does not count.
bool offersContent(const QStringList& types);

}  // namespace velto
