#pragma once

// A modal dialog that picks installed applications: a filter field that holds the keyboard (blind
// to case and accents, over the name and the id) above the applications by name, each with its
// theme icon; the first match selected, Return takes it, Escape cancels. It raises itself; the
// caller keeps the panel open around the run (AppCommands::holdOpenForSystemWindow).
//
//   const SystemWindowHold hold = commands.holdOpenForSystemWindow();
//   const std::vector<AppEntry> picked = kit::AppPicker::pick(catalog, true);

#include "platform/AppCatalog.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;

namespace velto::kit {

class AppPicker : public QDialog {
    Q_OBJECT
public:
    // `several`: more than one row may be chosen (with Ctrl or Shift).
    AppPicker(std::vector<AppEntry> apps, bool several, QWidget* parent = nullptr);

    // Runs the dialog; the chosen applications, or none when cancelled.
    static std::vector<AppEntry> pick(const AppCatalog& catalog, bool several, QWidget* parent = nullptr);

    // The applications a filter keeps, in the order given.
    static std::vector<AppEntry> matching(const std::vector<AppEntry>& apps, const QString& filter);
    // The applications by name, blind to case and accents, then by id.
    static void sortByName(std::vector<AppEntry>& apps);

    std::vector<AppEntry> chosen() const;
    QLineEdit* filterField() const { return m_filter; }
    QListWidget* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override;

private:
    void refill();

    std::vector<AppEntry> m_apps;
    std::vector<AppEntry> m_shown;
    QLineEdit* m_filter;
    QListWidget* m_list;
};

}  // namespace velto::kit
