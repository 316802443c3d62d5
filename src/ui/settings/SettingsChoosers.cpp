#include "ui/settings/SettingsChoosers.h"

#include "ui/kit/AppPicker.h"
#include "ui/kit/ChooserFolder.h"
#include "ui/settings/SettingsListing.h"

#include <QDir>
#include <QFileDialog>

namespace velto {

namespace {

std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<QString> DialogChoosers::chooseFolder(QWidget* parent, const QString& current) {
    return chosen(QFileDialog::getExistingDirectory(parent, QString(), kit::chooserFolder(current)));
}

std::optional<QString> DialogChoosers::chooseExportFile(QWidget* parent, const QString& suggestedName) {
    return chosen(QFileDialog::getSaveFileName(parent, QString(), QDir::home().filePath(suggestedName), settings_texts::jsonFilter));
}

std::optional<QString> DialogChoosers::chooseImportFile(QWidget* parent) {
    return chosen(QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(), settings_texts::jsonFilter));
}

std::optional<QString> DialogChoosers::chooseApp(QWidget* parent) {
    const std::vector<AppEntry> picked = kit::AppPicker::pick(m_apps, false, parent);
    if (picked.empty()) return std::nullopt;
    return picked.front().id;
}

}  // namespace velto
