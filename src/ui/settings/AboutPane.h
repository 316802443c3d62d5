#pragma once

// "Sobre": the application's icon, logo, name and version with the commit it was built from; the
// updates section, which here only says this copy has no update address; and the libraries the
// build uses with their licences, whose texts "Ver licenças" opens.

#include "ui/settings/SettingsForm.h"

class QPushButton;

namespace velto {

class Workspace;

class AboutPane : public SettingsForm {
    Q_OBJECT
public:
    AboutPane(SettingsStore& settings, Workspace* workspace, QWidget* parent = nullptr);

    // The installed licence folder, else the build's; empty when neither exists.
    static QString licenceFolder();

    QLabel* iconLabel() const { return m_icon; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* versionLabel() const { return m_version; }
    QPushButton* licencesButton() const { return m_licences; }

private:
    Workspace* m_workspace;  // none: the licences are not offered
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_licences = nullptr;
};

}  // namespace velto
