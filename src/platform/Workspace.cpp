#include "platform/Workspace.h"

#include "core/files/FileLooks.h"
#include "core/files/FileType.h"
#include "core/persistence/OpenedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <cerrno>

namespace velto {

std::optional<RevealPlan> revealPlan(const QList<QUrl>& items) {
    RevealPlan plan;
    for (const QUrl& url : items) {
        // Only files of this machine: a remote address must never reach the file manager.
        if (!url.isLocalFile()) continue;
        const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
        plan.uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        if (plan.fallbackFolder.isEmpty()) plan.fallbackFolder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    }
    if (plan.uris.isEmpty()) return std::nullopt;
    return plan;
}

bool isOpenable(const QUrl& url) {
    if (!url.isValid()) return false;
    if (url.isLocalFile()) return !url.toLocalFile().isEmpty();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return false;
}

bool Workspace::open(const QUrl& fileOrAddress) {
    if (!isOpenable(fileOrAddress)) return false;
    if (fileOrAddress.isLocalFile() && revealedWhenOpened(fileOrAddress.toLocalFile())) return reveal({fileOrAddress});
    return openItem(fileOrAddress);
}

namespace {

enum class Judgement { opens, runs, special };

bool runnable(const QMimeType& type) {
    static const char* const kRunnable[] = {
        "application/x-executable",   "application/x-sharedlib",        "application/x-pie-executable",
        "application/x-shellscript",  "application/x-desktop",          "application/x-msdownload",
        "application/x-ms-dos-executable", "application/vnd.microsoft.portable-executable",
        "application/x-java-archive", "application/vnd.appimage",       "application/x-iso9660-appimage",
        "text/x-python",              "text/x-python3",                 "application/x-perl",
        "application/x-ruby",         "application/x-ms-shortcut",      "application/x-bat"};
    for (const char* name : kRunnable)
        if (type.inherits(QLatin1String(name))) return true;
    return false;
}

Judgement judge(const QString& path) {
    // A file whose mount stopped answering is never looked at here (this runs on the main thread):
    // what it is cannot be told, so it is shown in the file manager, never opened.
    if (FileLooks::shared().look(path).unanswered()) return Judgement::special;
    if (OpenedFile::isSpecialAt(path)) return Judgement::special;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return Judgement::opens;
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) return Judgement::runs;
    if (info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)) return Judgement::runs;
    // Never QFile: opening a pipe waits for a writer, and this runs on the main thread. What was
    // opened is judged, so a pipe put at the name after the look above is caught too.
    const auto file = OpenedFile::open(path);
    if (!file) {
        if (file.error().code == EINVAL) return Judgement::special;
        return runnable(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension)) ? Judgement::runs : Judgement::opens;
    }
    if (file->head(2) == "#!") return Judgement::runs;
    return runnable(fileType(path, *file)) ? Judgement::runs : Judgement::opens;
}

}  // namespace

bool runsWhenOpened(const QString& path) { return judge(path) == Judgement::runs; }

bool revealedWhenOpened(const QString& path) { return judge(path) != Judgement::opens; }

}  // namespace velto
