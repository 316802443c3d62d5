#include "ui/settings/SettingsChoosers.h"

#include "ui/kit/AppPicker.h"
#include "ui/kit/ChooserEntries.h"
#include "ui/kit/ChooserFolder.h"
#include "ui/settings/SettingsListing.h"

#include <QDir>
#include <QFileDialog>

namespace velto {

namespace {

// Shown modally; the path chosen, none when cancelled.
std::optional<QString> chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<QString> DialogChoosers::chooseFolder(QWidget* parent, const QString& current) {
    QFileDialog dialog(parent, QString(), kit::chooserFolder(current));
    kit::writeEntriesInAppLocale(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosen(dialog);
}

std::optional<QString> DialogChoosers::chooseExportFile(QWidget* parent, const QString& suggestedName) {
    // A file's path as the folder: it opens at the home folder with the name selected.
    QFileDialog dialog(parent, QString(), QDir::home().filePath(suggestedName), settings_texts::jsonFilter);
    kit::writeEntriesInAppLocale(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return chosen(dialog);
}

std::optional<QString> DialogChoosers::chooseImportFile(QWidget* parent) {
    QFileDialog dialog(parent, QString(), QDir::homePath(), settings_texts::jsonFilter);
    kit::writeEntriesInAppLocale(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

std::optional<QString> DialogChoosers::chooseApp(QWidget* parent) {
    const std::vector<AppEntry> picked = kit::AppPicker::pick(m_apps, false, parent);
    if (picked.empty()) return std::nullopt;
    return picked.front().id;
}

}  // namespace velto
