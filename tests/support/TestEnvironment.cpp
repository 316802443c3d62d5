#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {

namespace {
LogCapture* g_capture = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (g_capture)
        g_capture->add({type, QString::fromUtf8(ctx.category ? ctx.category : ""), msg});
}
}  // namespace

void isolateUserFolders() {
    static QTemporaryDir root(QDir::tempPath() + "/velto-test-XXXXXX");
    const QString base = root.path();
    auto set = [&](const char* var, const QString& sub) {
        QDir().mkpath(base + sub);
        qputenv(var, QFile::encodeName(base + sub));
    };
    set("HOME", "/home");
    set("XDG_DATA_HOME", "/home/.local/share");
    set("XDG_CACHE_HOME", "/home/.cache");
    set("XDG_CONFIG_HOME", "/home/.config");
    set("XDG_RUNTIME_DIR", "/run");
    QFile::setPermissions(base + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    QStandardPaths::setTestModeEnabled(false);
}

ScratchDir::ScratchDir() { EXPECT_TRUE(m_dir.isValid()); }

QString otherFileSystem(const QString& than) {
    struct stat here {}, there {};
    if (::stat(QFile::encodeName(than).constData(), &here) != 0 || ::stat("/dev/shm", &there) != 0) return {};
    if (here.st_dev == there.st_dev || ::access("/dev/shm", W_OK) != 0) return {};
    return QStringLiteral("/dev/shm");
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

const char* sourceDirPath();
const char* fixturesDirPath();
const char* veltoBinaryPath();

QString fixture(const QString& relative) { return QString::fromUtf8(fixturesDirPath()) + "/" + relative; }
QString sourceDir() { return QString::fromUtf8(sourceDirPath()); }
QString veltoBinary() { return QString::fromUtf8(veltoBinaryPath()); }

LogCapture::LogCapture() {
    g_capture = this;
    m_previous = qInstallMessageHandler(captureHandler);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

bool LogCapture::contains(const QString& fragment) const { return count(fragment) > 0; }

int LogCapture::count(const QString& fragment) const {
    int n = 0;
    for (const auto& e : m_entries)
        if (e.message.contains(fragment)) ++n;
    return n;
}

}  // namespace velto::test
