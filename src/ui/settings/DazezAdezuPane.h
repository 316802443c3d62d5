#pragma once

// "Dazez Adezu": the context toolbar beside the notch. Whether it shows and on which side, whether
// keys and menus may be driven, the applications' profiles (their keys and the strip), the tools
// of applications without a profile by kind, and the applications where it never shows. Every
// change goes to its store (the settings, the profiles) and the pane is drawn again from there;
// it keeps only the selected profile, the kind shown and the open key editor.

#include "core/context/AppContextCategory.h"
#include "core/context/AppProfile.h"
#include "ui/settings/SettingsForm.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace velto {

class AppCatalog;
class ContextService;
class MenuBarService;
class PermissionsCenter;
class ProfileStore;
class SettingsChoosers;
class SettingsNavigation;

// One key of a profile: its symbol, title and what it does, a pin and a remove button. It changes
// nothing itself.
class ProfileKeyRow : public QWidget {
    Q_OBJECT
public:
    ProfileKeyRow(const ProfileItem& item, bool pinned, std::function<void()> togglePin, std::function<void()> remove,
                  QWidget* parent = nullptr);
    QToolButton* pinButton() const { return m_pin; }
    QToolButton* removeButton() const { return m_remove; }

private:
    QToolButton* m_pin = nullptr;
    QToolButton* m_remove = nullptr;
};

// "Novo atalho": names a key, takes the key to send and its modifiers and an icon, and hands back
// the new key through `save`; "Cancelar" (or Escape) calls `cancel`. Closing is the caller's.
class ShortcutItemEditor : public QDialog {
    Q_OBJECT
public:
    explicit ShortcutItemEditor(QWidget* parent = nullptr);

    std::function<void(const ProfileItem&)> save;
    std::function<void()> cancel;

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* keyField() const { return m_key; }
    QCheckBox* ctrl() const { return m_ctrl; }
    QCheckBox* alt() const { return m_alt; }
    QCheckBox* shift() const { return m_shift; }
    QButtonGroup* icons() const { return m_icons; }
    QLabel* preview() const { return m_preview; }
    QPushButton* addButton() const { return m_add; }

private:
    void update();
    void accept() override;
    void reject() override;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_key = nullptr;
    QCheckBox* m_ctrl = nullptr;
    QCheckBox* m_alt = nullptr;
    QCheckBox* m_shift = nullptr;
    QButtonGroup* m_icons = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_add = nullptr;
};

class DazezAdezuPane : public SettingsForm {
    Q_OBJECT
public:
    // `navigation` carries the selection a request to open this pane asks for; none: no request.
    DazezAdezuPane(SettingsStore& settings, ProfileStore* profiles, AppCatalog* apps, ContextService* context,
                   MenuBarService* menus, PermissionsCenter* permissions, SettingsChoosers* choosers,
                   SettingsNavigation* navigation = nullptr, QWidget* parent = nullptr);
    ~DazezAdezuPane() override;

    const QString& selection() const { return m_selection; }
    void setSelection(const QString& profileID);
    AppContextCategory category() const { return m_category; }
    void setCategory(AppContextCategory category);

    // The acts of the pane's buttons, also for tests.
    void newProfileForApp();
    void deleteOrRestoreProfile();
    void addIgnoredApp();
    void addTool(ContextTool tool);
    void addToolKey(ContextTool tool);
    // Opens the key editor as a sheet; it goes when it saves or cancels.
    void openShortcutEditor();
    ShortcutItemEditor* shortcutEditor() const { return m_editor; }

    QComboBox* profilePicker() const { return m_profilePicker; }
    QLabel* appsLabel() const { return m_appsLabel; }
    // "Apagar perfil" or "Restaurar original"; none for a profile the user has not made or changed.
    QPushButton* profileButton() const { return m_profileButton; }
    QLabel* emptyStripLabel() const { return m_emptyStrip; }
    // The strip's keys by id, in strip order, with their move buttons.
    struct StripRow {
        QString id;
        QToolButton* up;
        QToolButton* down;
    };
    const std::vector<StripRow>& stripRows() const { return m_stripRows; }
    // The key sections' titles and rows, in order.
    QStringList keySectionTitles() const { return m_keySectionTitles; }
    ProfileKeyRow* keyRow(const QString& itemID) const;
    QStringList toolRows() const { return m_toolRows; }
    QStringList ignoredNames() const { return m_ignoredNames; }
    QWidget* trustRow() const { return m_trust; }
    // The sections after the first, shown only while the toolbar is on.
    const std::vector<QWidget*>& optionalSections() const { return m_optional; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void chooseSelection();
    // The kinds' symbols in the text colour the pane has on screen.
    void tintKinds();
    void fillTrust();
    void fillEditor();
    void buildProfileSection(QVBoxLayout* into, const std::vector<AppProfile>& profiles, const AppProfile* selected);
    void buildStrip(QVBoxLayout* into, const AppProfile& profile);
    void buildAddKey(QVBoxLayout* into, const AppProfile& profile);
    void fillTools();
    void fillIgnored();
    void editProfile(const std::function<void(AppProfile&)>& edit);
    QWidget* collectSince(int count);

    ProfileStore* m_profiles;  // none: no profile is edited
    AppCatalog* m_apps;  // names of applications
    ContextService* m_context;  // the application in front, icons
    MenuBarService* m_menus;  // whether keys and menus may be driven
    PermissionsCenter* m_permissions;  // none: the accessibility button is off
    SettingsChoosers* m_choosers;  // none: no application is picked
    SettingsNavigation* m_navigation = nullptr;
    QString m_selection;
    AppContextCategory m_category = AppContextCategory::general;
    QPointer<ShortcutItemEditor> m_editor;

    QWidget* m_trust = nullptr;
    QWidget* m_trusted = nullptr;
    QPushButton* m_allowAccessibility = nullptr;
    QVBoxLayout* m_editorColumn = nullptr;
    QComboBox* m_profilePicker = nullptr;
    QLabel* m_appsLabel = nullptr;
    QPushButton* m_profileButton = nullptr;
    QLabel* m_emptyStrip = nullptr;
    std::vector<StripRow> m_stripRows;
    QStringList m_keySectionTitles;
    std::vector<std::pair<QString, ProfileKeyRow*>> m_keyRows;
    QComboBox* m_categoryPicker = nullptr;
    QVBoxLayout* m_toolColumn = nullptr;
    QPushButton* m_addTool = nullptr;
    QStringList m_toolRows;
    std::optional<std::vector<ContextTool>> m_shownTools;
    QVBoxLayout* m_ignoredColumn = nullptr;
    QStringList m_ignoredNames;
    std::optional<std::vector<QString>> m_shownIgnored;
    std::vector<QWidget*> m_optional;
};

}  // namespace velto
