#pragma once

// What is known of a file the user named (a shelf entry, a drop, a capture, a search result),
// asked without waiting for the file. Looking at a file on a mount whose server went away blocks
// the one who looks, in the kernel, for as long as the mount stays dead: a main thread stuck
// there freezes the program, and any thread stuck there keeps the process from ending. So the
// views never look themselves: look() answers at once with what was last learnt, and asks again
// behind the scenes when that is old; changed() tells when an answer differs from what was said.
//
//   const FileLook look = FileLooks::shared().look(path);
//   if (look.unanswered()) ...   // the file's mount does not answer: shown as unavailable
//   if (look.gone()) ...         // nothing is there

#include <QObject>
#include <QString>

namespace velto {

struct FileLook {
    enum class Kind {
        unknown,     // not answered yet
        missing,     // nothing at the path
        file,        // a regular file
        folder,
        other,       // a pipe, a socket, a device
        unanswered,  // its mount did not answer in time
    };
    Kind kind = Kind::unknown;
    bool link = false;   // the path is a symbolic link; `kind` is what it leads to (missing: dangling)
    qint64 size = -1;    // a regular file's size

    // Something is there, as far as is known: also while no answer came yet.
    bool mayExist() const { return kind != Kind::missing && kind != Kind::unanswered; }
    bool exists() const { return kind == Kind::file || kind == Kind::folder || kind == Kind::other; }
    bool gone() const { return kind == Kind::missing; }
    bool unanswered() const { return kind == Kind::unanswered; }
    bool isFile() const { return kind == Kind::file; }
    bool isFolder() const { return kind == Kind::folder; }
    bool operator==(const FileLook&) const = default;
};

// Main thread.
class FileLooks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What is known of `path` (absolute); never waits.
    virtual FileLook look(const QString& path) = 0;
    // Asks about `path` again now, however fresh its answer: for a file that is about to change
    // (dragged away, say). look() says what was known until the new answer comes.
    virtual void askAgain(const QString& path) = 0;

    // The process's: the one an Override installed (the application's, whose helper process
    // looks), else one that looks on the calling thread at once (tests and tools).
    static FileLooks& shared();
    class Override {
    public:
        explicit Override(FileLooks& looks);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        FileLooks* m_previous;
    };

Q_SIGNALS:
    // Some answer differs from what look() said of that path before.
    void changed();
};

// Looks on the calling thread, blocking for as long as the file's mount does.
class DirectFileLooks final : public FileLooks {
    Q_OBJECT
public:
    using FileLooks::FileLooks;
    FileLook look(const QString& path) override { return now(path); }
    void askAgain(const QString&) override {}
    // The answer of the file system itself. Any thread.
    static FileLook now(const QString& path);
};

}  // namespace velto
