#pragma once

// A path that a thread keeps turning, while the object lives, from a link to a regular file into
// a link to a named pipe and back: what someone racing a program that checks a path's type and
// then opens it would do. A reader that opens the pipe without O_NONBLOCK waits for a writer for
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
    SwappedPath(const QString& path, const QByteArray& content) : m_path(path) {
        const QString folder = QFileInfo(path).path();
        const QString name = QFileInfo(path).fileName();
        m_real = QFile::encodeName(folder + "/.real-" + name);
        m_pipe = QFile::encodeName(folder + "/.pipe-" + name);
        m_link = QFile::encodeName(path);
        const QByteArray next = QFile::encodeName(folder + "/.next-" + name);
        QFile real(QFile::decodeName(m_real));
        if (real.open(QIODevice::WriteOnly)) real.write(content);
        real.close();
        ::mkfifo(m_pipe.constData(), 0600);
        ::symlink(m_real.constData(), m_link.constData());
        m_thread = std::thread([this, next] {
            for (bool toPipe = true; !m_stop.load(); toPipe = !toPipe) {
                ::unlink(next.constData());
                ::symlink((toPipe ? m_pipe : m_real).constData(), next.constData());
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
            if (!finishesBeside(QFile::decodeName(m_pipe), call, seconds)) return false;
        return true;
    }

private:
    QString m_path;
    QByteArray m_real, m_pipe, m_link;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace velto::test
