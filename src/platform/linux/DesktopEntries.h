#pragma once

// Desktop entries (the .desktop files of the XDG data folders): finding an application's entry by
// its id, its command line, the desktop's default application for a type, and starting one. A
// command is started with its argument list, never through a shell.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace velto::desktopentries {

// The entry of an application id ("org.gnome.Rhythmbox3", with or without ".desktop") in the
// user's data folder, then the system's, the first found winning.
std::optional<QString> find(const QString& id);

// The "applications" folders of the XDG data folders that exist, the user's first.
QStringList applicationFolders();

// What an entry says of its application: its name (in `locale`'s language when it has it), the
// window class it declares, its icon, and whether it was deleted (Hidden). None when the file
// cannot be read or is no application entry.
struct Info {
    QString name;
    QString startupWMClass;
    QString icon;  // a name in the icon theme, or a file's path
    bool hidden = false;
    bool noDisplay = false;
};
std::optional<Info> info(const QString& desktopFile, const QLocale& locale);

// The program and arguments of an entry's Exec line, with its field codes taken out; none when
// the entry cannot be read, is hidden or has no command.
std::optional<QStringList> command(const QString& desktopFile);

// An Exec value split into arguments as the desktop entry rules quote them, field codes taken out
// ("%f", "%U", ...) and "%%" read as "%".
QStringList splitExec(const QString& exec);

// The id of the desktop's default application for a type: the first listed in the mimeapps.list
// files (the user's before the system's), else in the data folders' MIME caches.
std::optional<QString> defaultFor(const QString& mimeType);

// Starts an application by its id, detached; false when it has no usable entry or cannot start.
bool launch(const QString& id);

}  // namespace velto::desktopentries
