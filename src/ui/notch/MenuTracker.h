#pragma once

#include <QObject>

namespace velto {

// Tells when a menu of this application opens and closes: a menu and its submenus count as one.
// Main thread.
class MenuTracker : public QObject {
    Q_OBJECT
public:
    // The application's tracker, watching every menu from its first use.
    static MenuTracker& shared();

    explicit MenuTracker(QObject* parent = nullptr);
    // Reports a menu as the application would (for menus of other toolkits, and for tests).
    void reportBegan() { Q_EMIT began(); }
    void reportEnded() { Q_EMIT ended(); }

Q_SIGNALS:
    void began();
    void ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velto
