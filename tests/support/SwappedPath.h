#pragma once

// A path that a thread keeps turning, while the object lives, from a link to a regular file into
// a link to a named pipe and back (or between two things of the caller's): what someone racing a
// program that checks a path's type and then opens it would do. A reader that opens the pipe without O_NONBLOCK waits for a writer for
// ever; `finishes` frees such a reader after a time-out (by opening the pipe's writing end) and
// reports that it had to.
//
//   test::SwappedPath swapped(dir.file("carta.html"), "<p>olá</p>");
//   EXPECT_TRUE(swapped.finishes([&] { DocumentConverter::documentToPDF(swapped.path(), out); }));

#include "support/OddFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {

class SwappedPath {
public:
    // What stands at the path: a symbolic link to each in turn, or each itself (a hard link renamed
    // over the path), for a reader that looks at the path without following links.
    enum class Entry { link, itself };

    SwappedPath(const QString& path, const QByteArray& content, Entry entry = Entry::link)
        : SwappedPath(path, madeFile(beside(path, ".real-"), content), madePipe(beside(path, ".pipe-")), entry) {}
    // A path that turns from `first` into `second` and back (a folder, a device: whatever the caller
    // made). `finishes` frees readers only when `second` is a pipe.
    SwappedPath(const QString& path, const QString& first, const QString& second, Entry entry = Entry::link)
        : m_path(path), m_first(QFile::encodeName(first)), m_second(QFile::encodeName(second)), m_link(QFile::encodeName(path)) {
        const QByteArray next = QFile::encodeName(beside(path, ".next-"));
        const auto put = entry == Entry::link ? ::symlink : ::link;
        put(m_first.constData(), m_link.constData());
        m_thread = std::thread([this, next, put] {
            for (bool toSecond = true; !m_stop.load(); toSecond = !toSecond) {
                ::unlink(next.constData());
                put((toSecond ? m_second : m_first).constData(), next.constData());
                ::rename(next.constData(), m_link.constData());
            }
        });
    }
    ~SwappedPath() {
        m_stop = true;
        m_thread.join();
    }
    SwappedPath(const SwappedPath&) = delete;
    SwappedPath& operator=(const SwappedPath&) = delete;

    const QString& path() const { return m_path; }

    // Runs `call` `times` times on a thread of its own; false as soon as one run does not return
    // within `seconds` (its reader is then freed, so that the thread can end).
    bool finishes(const std::function<void()>& call, int times, int seconds = 10) {
        for (int i = 0; i < times; ++i)
            if (!finishesBeside(QFile::decodeName(m_second), call, seconds)) return false;
        return true;
    }

private:
    static QString beside(const QString& path, const char* prefix) {
        return QFileInfo(path).path() + QLatin1Char('/') + QLatin1String(prefix) + QFileInfo(path).fileName();
    }
    static QString madeFile(const QString& path, const QByteArray& content) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(content);
        return path;
    }
    static QString madePipe(const QString& path) {
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        return path;
    }

    QString m_path;
    QByteArray m_first, m_second, m_link;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace velto::test
