#pragma once
// A FUSE file system that never answers (velto-dead-mount), mounted at a folder for as long as the
// object lives: whoever asks the mount anything blocks, as on a network share whose server went
// away. Its end kills the file system (the blocked callers then fail) and detaches the mount.
//   if (auto why = test::DeadMount::unavailable()) GTEST_SKIP() << *why;
//   test::DeadMount share(home + "/Rede");
//   ASSERT_TRUE(share.mounted());
//   ASSERT_TRUE(test::waitFor([&] { return share.asked().contains("/capa.png"); }));  // somebody waits
// A share that serves one file before its server goes away:
//   test::DeadMount share(home + "/Rede", {"foto.png", 4 << 20, test::DeadMount::Then::stopAfterRead});

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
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

    // How the server of a share that serves a file goes away.
    enum class Then {
        stopAfterRead,  // it answers the first read of the file, then nothing more
        failReads,      // every read of the file waits `ms` and fails
    };
    struct Served {
        QString name;
        qint64 size = 0;
        Then then = Then::stopAfterRead;
        int ms = 0;
    };

    explicit DeadMount(QString folder, std::optional<Served> served = std::nullopt) : m_folder(std::move(folder)) {
        QDir().mkpath(m_folder);
        m_folder = QDir(m_folder).canonicalPath();
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{m_folder, m_notes.filePath("asked")};
        if (served) {
            arguments << served->name << QString::number(served->size);
            if (served->then == Then::stopAfterRead) arguments << QStringLiteral("stop");
            else arguments << QStringLiteral("fail") << QString::number(served->ms);
        }
        m_process.start(QString::fromUtf8(deadMountPath()), arguments);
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
    // Runs `call` on this thread; should it still wait (on the share) after ten seconds, the share
    // is ended so that it returns. Whether it came back by itself.
    bool returnsByItself(const std::function<void()>& call) const {
        std::atomic<bool> returned = false, ended = false;
        std::thread watchdog([&] {
            for (int i = 0; i < 200 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!returned) {
                ended = true;
                failFromAnyThread();
            }
        });
        call();
        returned = true;
        watchdog.join();
        return !ended;
    }
    const QString& folder() const { return m_folder; }
    // The path (inside the mount, "/capa.png") of the question the file system holds (or, serving
    // a file that fails its reads, of each read as it starts); empty while nobody asked it
    // anything. Later questions wait behind the first unrecorded.
    QString asked() const {
        QFile notes(m_notes.filePath("asked"));
        return notes.open(QIODevice::ReadOnly) ? QString::fromUtf8(notes.readAll()).trimmed() : QString();
    }

    // The processes running `program` whose first argument lies inside the mount: the callers it
    // holds (a process stuck in the kernel on the mount stays listed after its parent has ended).
    int callers(const QString& program) const {
        int count = 0;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!cmdline.open(QIODevice::ReadOnly)) continue;
            const QList<QByteArray> argv = cmdline.readAll().split('\0');
            if (argv.size() > 2 && QFile::decodeName(argv[0]) == program &&
                QFile::decodeName(argv[1]).startsWith(m_folder + QLatin1Char('/')))
                ++count;
        }
        return count;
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
