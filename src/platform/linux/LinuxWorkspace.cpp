#include "platform/linux/LinuxWorkspace.h"

#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "platform/linux/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace velto {

namespace {

// Enough of xdg-open's words for the debug log: it lists every browser it tried.
constexpr qsizetype kOutputKept = 16 * 1024;

// A file without a name for xdg-open's output and the application's it starts. A pipe would break
// that application (SIGPIPE) at its first line once this program stopped reading, and an
// application xdg-open waits on may well outlive it. Appended to, so that it is read from the start
// while they write.
int outputFile() {
    QByteArray name = QFile::encodeName(systemTemporaryFolder() + QStringLiteral("/velto-open-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC | O_APPEND);
    if (fd >= 0) ::unlink(name.constData());
    return fd;
}

QString readOutput(int fd) {
    if (fd < 0) return {};
    QByteArray bytes(kOutputKept, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, bytes.data(), std::size_t(bytes.size()), 0);
    bytes.truncate(got > 0 ? got : 0);
    return QString::fromLocal8Bit(bytes).trimmed();
}

QString argumentFor(const QUrl& target) {
    return target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded);
}

// How the log names an item: a file by its path, an address by its scheme and host only (a
// sign-in link carries its code).
QString loggedName(const QUrl& item) {
    if (item.isLocalFile()) return item.toLocalFile();
    return item.scheme() + (item.host().isEmpty() ? QStringLiteral(":") : QStringLiteral("://") + item.host());
}

}  // namespace

bool LinuxWorkspace::reveal(const QList<QUrl>& items) {
    const auto plan = revealPlan(items);
    if (!plan) return false;
    QUrl first;
    for (const QUrl& url : items)
        if (url.isLocalFile()) {
            first = url;
            break;
        }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return launch(plan->fallbackFolder, Request::reveal, first);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << plan->uris << QString();
    // Asynchronous, so a file manager that is slow to start never blocks the panel.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    const QUrl folder = plan->fallbackFolder;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, folder, first] {
        if (watcher->isError()) {
            Log::debug(Log::app(), QStringLiteral("Sem gerenciador de arquivos no barramento: %1").arg(watcher->error().message()));
            launch(folder, Request::reveal, first);
        }
        watcher->deleteLater();
    });
    return true;
}

bool LinuxWorkspace::openItem(const QUrl& fileOrAddress) { return launch(fileOrAddress, Request::open, fileOrAddress); }

bool LinuxWorkspace::launch(const QUrl& target, Request request, const QUrl& item) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        Log::info(Log::app(), QStringLiteral("Nada abriu %1: o xdg-open não está instalado").arg(loggedName(item)));
        // Told once, as any desktop that takes nothing: a refusal besides would tell it twice.
        QTimer::singleShot(0, this, [this, request, item] { Q_EMIT notOpened(request, item); });
        return true;
    }
    auto* process = new QProcess(this);
    process->setProgram(opener);
    process->setArguments({argumentFor(target)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const int output = outputFile();
    if (output >= 0)
        process->setChildProcessModifier([output] {
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        });
    auto done = [this, process, output, request, target, item](bool opened, const QString& how) {
        const QString said = readOutput(output).replace(argumentFor(target), loggedName(target));
        if (output >= 0) ::close(output);
        Log::debug(Log::app(), QStringLiteral("xdg-open %1 %2%3").arg(loggedName(target), how,
                                                                     said.isEmpty() ? QString() : QStringLiteral(":\n") + said));
        if (!opened) {
            Log::info(Log::app(), QStringLiteral("Nada abriu %1").arg(loggedName(item)));
            Q_EMIT notOpened(request, item);
        }
        process->deleteLater();
    };
    connect(process, &QProcess::finished, this, [done](int code, QProcess::ExitStatus status) {
        // 0: opened; 3: nothing found to open it with; 4: what it tried failed.
        done(status == QProcess::NormalExit && code == 0, QStringLiteral("terminou com %1").arg(code));
    });
    connect(process, &QProcess::errorOccurred, this, [done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) done(false, QStringLiteral("não começou"));
    });
    process->start();
    return true;
}

std::expected<QString, QString> LinuxWorkspace::trash(const QString& path) {
    QFile file(path);
    // Afterwards the object names the file in the Trash.
    if (file.moveToTrash()) return file.fileName();
    return std::unexpected(file.errorString());
}

bool LinuxWorkspace::openSettings(const QString& panel) { return desktop::openGnomeSettings(panel); }

}  // namespace velto
