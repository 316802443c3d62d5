#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <optional>

namespace velto {

// What the desktop does with files and addresses on the application's behalf: show files in the
// file manager, open a file in its application or an address in the browser or mail program,
// move files to the Trash, and open its own settings at a panel. None of them waits for the
// program it starts. Main thread.
class Workspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What was asked of the desktop when nothing answered it.
    enum class Request { open, reveal };
    Q_ENUM(Request)

    // Shows the file manager with these files selected; addresses that are not files of this
    // machine are left out. False when none is left (nothing happens then).
    virtual bool reveal(const QList<QUrl>& items) = 0;
    // Opens a file of this machine in its default application, or an http, https or mailto
    // address; anything else is refused with false. A file that would run rather than open (a
    // program, a script, a desktop entry) is shown in the file manager instead: files come here
    // from the shelf, captures and search by name, and a name is no consent to run anything. So is
    // a named pipe, a socket or a device: the application given one would wait on it or read it
    // without end, and judging it here opens nothing, so the caller never waits either. So is a
    // file whose mount the file looks found not answering: it is not looked at.
    bool open(const QUrl& fileOrAddress);
    // Moves a file or folder (a link as the link) to the desktop's Trash and returns where it now
    // lies there; the system's reason otherwise, and then it stays where it was. Nothing is ever
    // deleted, also when no Trash can take it (another volume without a Trash of its own). Called
    // from a worker: a file on a share whose server went away holds its caller in the kernel.
    virtual std::expected<QString, QString> trash(const QString& path) = 0;
    // Opens the desktop's settings tool at one of its panels ("notifications", "bluetooth",
    // "online-accounts"); false when the desktop has none or it could not start.
    virtual bool openSettings(const QString& panel) = 0;

Q_SIGNALS:
    // Nothing on this desktop took `item` after open() or reveal() had started it on its way: no
    // application for its type, no browser, no file manager. Sent once the desktop has answered,
    // so after the call returned.
    void notOpened(velto::Workspace::Request request, const QUrl& item);

protected:
    // Hands an openable address to the desktop's default application.
    virtual bool openItem(const QUrl& fileOrAddress) = 0;
};

// Whether opening this local file would run it: a desktop entry, a file with an execute bit, a
// script (starting with "#!" or typed as one) or a program of another system. Folders open. Its
// first bytes are read without blocking (OpenedFile): what is not a regular file is never opened.
bool runsWhenOpened(const QString& path);

// Whether open() shows this local file in the file manager rather than handing it to an
// application: it would run, or it is a named pipe, a socket or a device.
bool revealedWhenOpened(const QString& path);

// The part of a reveal every desktop shares: the files of this machine among `items`, as
// absolute file addresses, and the folder of the first, opened when the file manager cannot
// select them. None when no item is a file of this machine.
struct RevealPlan {
    QStringList uris;
    QUrl fallbackFolder;
};
std::optional<RevealPlan> revealPlan(const QList<QUrl>& items);

// Whether open() takes the address: a local file, or http, https or mailto with somewhere to go.
bool isOpenable(const QUrl& fileOrAddress);

}  // namespace velto
