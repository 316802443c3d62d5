#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace velto {

class ContextService;
class MenuBarService;
class ProfileStore;
class SettingsStore;

// Learns which menu commands the user picks in each application: the menus of the application in
// front are watched while the toolbar's learning is on and the application is not ignored
// (otherwise nothing is watched), and each pick goes to that application's profile. Main thread.
//
//   connect(&context, &ContextService::frontAppChanged, &learning, &MenuLearning::followFrontApplication);
//   connect(&menus, &MenuBarService::menuUsed, &learning, &MenuLearning::record);
class MenuLearning : public QObject {
    Q_OBJECT
public:
    MenuLearning(ContextService& context, MenuBarService& menus, ProfileStore& profiles, SettingsStore& settings,
                 QObject* parent = nullptr);

    void followFrontApplication();
    void record(const QString& bundleID, const QStringList& path);

private:
    ContextService& m_context;
    MenuBarService& m_menus;
    ProfileStore& m_profiles;
    SettingsStore& m_settings;
};

}  // namespace velto
