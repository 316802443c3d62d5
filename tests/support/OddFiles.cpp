#include "support/OddFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <future>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velto::test {

const std::vector<OddFile>& allOddFiles() {
    static const std::vector<OddFile> all = {OddFile::pipe,   OddFile::socket,    OddFile::deviceLink,
                                             OddFile::folder, OddFile::oversized, OddFile::unreadable};
    return all;
}

const char* oddFileName(OddFile kind) {
    switch (kind) {
    case OddFile::pipe: return "pipe";
    case OddFile::socket: return "socket";
    case OddFile::deviceLink: return "deviceLink";
    case OddFile::folder: return "folder";
    case OddFile::oversized: return "oversized";
    case OddFile::unreadable: return "unreadable";
    }
    return "?";
}

void makeOddFile(OddFile kind, const QString& path, qint64 cap) {
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case OddFile::pipe: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0) << path.toStdString(); break;
    case OddFile::socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        // A socket's address holds about a hundred bytes: bind by the bare name inside its
        // folder, which is where the socket file lands.
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(here, 0);
        ASSERT_EQ(::chdir(folder.constData()), 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, name.constData(), std::min(size_t(name.size()), sizeof(addr.sun_path) - 1));
        const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ASSERT_EQ(::fchdir(here), 0);
        ::close(here);
        ::close(fd);
        ASSERT_EQ(bound, 0) << path.toStdString();
        break;
    }
    case OddFile::deviceLink: ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0); break;
    case OddFile::folder:
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_TRUE(QFile(path + "/inside.txt").open(QIODevice::WriteOnly));
        break;
    case OddFile::oversized: {
        // Sparse: costs no disk space, yet its size is over the cap.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "{", 1, 0), 1);
        ASSERT_EQ(::ftruncate(fd, cap + 1), 0);
        ::close(fd);
        break;
    }
    case OddFile::unreadable: {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0000);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "{}", 2), 2);
        ::close(fd);
        ASSERT_EQ(::chmod(native.constData(), 0000), 0);
        break;
    }
    }
}

QString fingerprint(const QString& path, bool withModeAndTime) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return QStringLiteral("nothing");
    QString print = QStringLiteral("type=%1 ino=%2 size=%3")
                        .arg(st.st_mode & S_IFMT, 0, 8)
                        .arg(st.st_ino)
                        .arg(st.st_size);
    if (withModeAndTime)
        print += QStringLiteral(" mode=%1 ctime=%2.%3").arg(st.st_mode & 07777, 0, 8).arg(st.st_ctim.tv_sec).arg(st.st_ctim.tv_nsec);
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(native.constData(), target, sizeof target);
        print += QStringLiteral(" -> ") + QString::fromLocal8Bit(target, n < 0 ? 0 : int(n));
    }
    if (S_ISDIR(st.st_mode)) {
        QStringList inner;
        for (const QString& entry : entriesIn(path)) inner << entry + '{' + fingerprint(path + '/' + entry, withModeAndTime) + '}';
        print += QStringLiteral(" [") + inner.join(',') + ']';
    }
    return print;
}

QStringList entriesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool finishesBeside(const QString& pipe, const std::function<void()>& call, int seconds) {
    auto run = std::async(std::launch::async, call);
    if (run.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) return true;
    const QByteArray native = QFile::encodeName(pipe);
    while (run.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    return false;
}

bool freePipeReaders(const QString& pipe, const std::function<bool()>& done, int ms) {
    const QByteArray native = QFile::encodeName(pipe);
    return QTest::qWaitFor([&] {
        if (done()) return true;
        const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        return false;
    }, ms);
}

}  // namespace velto::test
