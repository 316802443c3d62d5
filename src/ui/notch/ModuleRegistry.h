#pragma once

#include "ui/notch/NotchModule.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace velto {

// Every panel module, in registration order, with the user's order and hidden modules applied on
// request, and each module's one-time activation. Main thread only.
class ModuleRegistry : public QObject {
    Q_OBJECT
public:
    explicit ModuleRegistry(QObject* parent = nullptr);
    ~ModuleRegistry() override;

    // Appends the module. Registering an id twice is a programming error and stops the process.
    void registerModule(std::unique_ptr<NotchModule> module);

    std::vector<NotchModule*> modules() const;
    // The text of each module's last activation error, by id.
    const std::map<QString, QString>& failures() const { return m_failures; }
    bool isActivated(const QString& id) const { return m_activated.contains(id); }

    // The modules named in `moduleOrder` first, in that list's order (a repeated id counts at its
    // first place, a stray id changes nothing), then the others in registration order.
    std::vector<NotchModule*> ordered(const QStringList& moduleOrder) const;
    // ordered() without the modules named in `hiddenModules`.
    std::vector<NotchModule*> visible(const QStringList& moduleOrder, const QStringList& hiddenModules) const;

    // Runs the module's activate() unless it has succeeded before; a failure is kept (and logged)
    // and the next call tries again.
    void activateIfNeeded(NotchModule& module);
    // Clears the module's failure and tries again; an unknown id only clears the failure.
    void retry(const QString& id);

Q_SIGNALS:
    void modulesChanged();
    // A module's preferred width may have changed (its content did).
    void contentWidthsChanged();
    void failuresChanged();

private:
    void setFailure(const QString& id, const QString& text);
    void clearFailure(const QString& id);

    std::vector<std::unique_ptr<NotchModule>> m_modules;
    std::map<QString, QString> m_failures;
    std::set<QString> m_activated;
};

}  // namespace velto
