#pragma once

#include <QString>

#include <expected>
#include <optional>
#include <vector>

namespace velto {

// An installed application as the desktop lists it.
struct AppEntry {
    QString id;    // the desktop-file id, without ".desktop"
    QString name;  // the name shown, in the user's language when the entry has it
    QString icon;  // the entry's Icon: a name in the icon theme, or a file's path; empty when none
    QString path;  // the entry's file
    bool operator==(const AppEntry&) const = default;
};

// The desktop's installed applications (the XDG desktop entries). Main thread.
class AppCatalog {
public:
    virtual ~AppCatalog() = default;

    // The application with this desktop-file id (with or without ".desktop").
    virtual std::optional<AppEntry> application(const QString& id) const = 0;
    // The application a window of this WM_CLASS belongs to: the entry that declares it as its
    // StartupWMClass, else the one whose id is the class, both compared without case.
    virtual std::optional<AppEntry> applicationForWindowClass(const QString& wmClass) const = 0;

    // The applications a person may start from a menu: entries of Type=Application that are
    // neither NoDisplay nor Hidden, each id once, in no particular order.
    virtual std::vector<AppEntry> applications() const = 0;
    // The application whose entry is the file at `path`, as the catalogue read it from the
    // XDG application folders; none for any other file, wherever it lies.
    virtual std::optional<AppEntry> applicationAt(const QString& path) const = 0;
    // Starts the application (an argument list, never a shell); the desktop's reason when it
    // has no such entry or cannot start it.
    virtual std::expected<void, QString> launch(const QString& id) = 0;
};

}  // namespace velto
