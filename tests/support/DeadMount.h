#pragma once
// A FUSE file system that never answers (velto-dead-mount), mounted at a folder for as long as the
// object lives: whoever asks the mount anything blocks, as on a network share whose server went
// away. Its end kills the file system (the blocked callers then fail) and detaches the mount.
//   if (auto why = test::DeadMount::unavailable()) GTEST_SKIP() << *why;
//   test::DeadMount share(home + "/Rede");
//   ASSERT_TRUE(share.mounted());
//   ASSERT_TRUE(test::waitFor([&] { return share.asked().contains("/capa.png"); }));  // somebody waits

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <csignal>
#include <unistd.h>

namespace velto::test {

const char* deadMountPath();

class DeadMount {
public:
    // Why no FUSE file system can be mounted here; none when one can.
    static std::optional<QString> unavailable() {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) return QStringLiteral("/dev/fuse cannot be opened");
        if (::geteuid() != 0 && QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty())
            return QStringLiteral("fusermount3 is missing");
        return std::nullopt;
    }

    explicit DeadMount(QString folder) : m_folder(std::move(folder)) {
        QDir().mkpath(m_folder);
        m_folder = QDir(m_folder).canonicalPath();
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QString::fromUtf8(deadMountPath()), {m_folder, m_notes.filePath("asked")});
        m_pid = m_process.processId();
        m_mounted = m_process.waitForStarted(5000) &&
                    QTest::qWaitFor([&] { return listed() || m_process.state() != QProcess::Running; }, 10000) &&
                    listed();
    }
    ~DeadMount() {
        m_process.kill();
        m_process.waitForFinished(5000);
        if (listed()) QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), m_folder});
    }
    DeadMount(const DeadMount&) = delete;
    DeadMount& operator=(const DeadMount&) = delete;

    bool mounted() const { return m_mounted; }
    // Ends the file system now, from any thread: whoever waits on the mount then fails.
    void failFromAnyThread() const {
        if (m_pid > 0) ::kill(pid_t(m_pid), SIGKILL);
    }
    const QString& folder() const { return m_folder; }
    // The path (inside the mount, "/capa.png") of the question the file system holds; empty while
    // nobody asked it anything. Later questions wait behind the first unrecorded.
    QString asked() const {
        QFile notes(m_notes.filePath("asked"));
        return notes.open(QIODevice::ReadOnly) ? QString::fromUtf8(notes.readAll()).trimmed() : QString();
    }

private:
    // Whether the mount table lists the folder (read as text: the folder itself is never asked).
    bool listed() const {
        QByteArray escaped;
        for (const char c : QFile::encodeName(m_folder)) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\\') escaped += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
            else escaped += c;
        }
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        if (!table.open(QIODevice::ReadOnly)) return false;
        return table.readAll().contains(' ' + escaped + ' ');
    }

    QString m_folder;
    QTemporaryDir m_notes;  // outside the mount, and outside any home a test searches
    QProcess m_process;
    qint64 m_pid = 0;
    bool m_mounted = false;
};

}  // namespace velto::test
