#include "support/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velto::test {

namespace {

const char* const kChildMark = "VELTO_SMALL_DISK_CHILD";
const char* const kFiller = "/.filler";

}  // namespace

bool SmallDisk::inChild() { return qEnvironmentVariableIsSet(kChildMark); }

void SmallDisk::runThisTestInChild() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                                            QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + name});
    ASSERT_TRUE(child.waitForStarted(10000)) << "unshare did not start";
    ASSERT_TRUE(child.waitForFinished(300000)) << "the child run did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (output.startsWith(QLatin1String("unshare:")))
        GTEST_SKIP() << "no user and mount namespace here: " << output.toStdString();
    // The child ran this very test, once, and it passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] ") + name)) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : m_folder(folder) {
    if (!inChild()) {
        ADD_FAILURE() << "a small disk is mounted in the child run only";
        return;
    }
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options.constData()) == 0;
    EXPECT_TRUE(m_mounted) << "tmpfs on " << folder.toStdString() << ": " << std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

qint64 SmallDisk::fill(qint64 leaving) {
    QFile filler(m_folder + QLatin1String(kFiller));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return 0;
    const QByteArray block(4096, 'f');
    qint64 written = 0;
    for (;;) {
        const qint64 n = filler.write(block);
        if (n <= 0) break;
        written += n;
    }
    // A last partial page would still take a few bytes: one at a time until none fits.
    while (filler.write("f", 1) == 1) ++written;
    if (leaving > 0 && filler.resize(std::max<qint64>(0, written - leaving))) written = filler.size();
    return written;
}

void SmallDisk::empty() { QFile::remove(m_folder + QLatin1String(kFiller)); }

bool SmallDisk::makeReadOnly() {
    if (!m_mounted) return false;
    const bool done = ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs",
                              MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    EXPECT_TRUE(done) << "read-only " << m_folder.toStdString() << ": " << std::strerror(errno);
    return done;
}

}  // namespace velto::test
