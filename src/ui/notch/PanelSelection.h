#pragma once

// What the open panel's views read and change of the panel they lie in: the selected module, a
// switch to another one, whether the search shows, and the requests to page the module's row.
// NotchViewModel is the one the notch windows use; tests give their own.

#include <QObject>
#include <QString>

namespace velto {

class NotchModule;

class PanelSelection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The selected module among the visible ones, else the first visible one (none: none visible).
    virtual NotchModule* selectedModule() const = 0;
    virtual void selectModule(const QString& id) = 0;
    // The in-panel search stands in place of the module.
    virtual bool isSearching() const = 0;

Q_SIGNALS:
    // Ctrl+←/→ asked the module's view to page its row: −1 towards the start, +1 towards the end.
    void homePageRequested(int direction);
};

}  // namespace velto
