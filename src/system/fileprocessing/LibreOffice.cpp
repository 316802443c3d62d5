#include "system/fileprocessing/LibreOffice.h"

#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/files/WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace velto::LibreOffice {

std::optional<QString> program() {
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found;
    }
    return std::nullopt;
}

std::optional<QString> convertToPdf(const QString& program, const QString& source, const QString& target,
                                    std::chrono::milliseconds limit) {
    auto work = WorkFolder::create(WorkFolder::Kind::pdf);
    if (!work) return std::nullopt;
    const QString profile = work->file(QStringLiteral("profile"));
    const QString out = work->file(QStringLiteral("out"));
    if (!QDir().mkpath(profile) || !QDir().mkpath(out)) return std::nullopt;

    QProcess office;
    office.setProgram(program);
    // The source is passed as an absolute path, so it can never read as an option.
    office.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                         QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                         QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"), QStringLiteral("--nologo"),
                         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out,
                         QFileInfo(source).absoluteFilePath()});
    office.setStandardInputFile(QProcess::nullDevice());
    office.setStandardOutputFile(QProcess::nullDevice());
    office.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so that a run past its time is ended with every helper it started.
    office.setChildProcessModifier([] { ::setsid(); });
    office.start();
    if (!office.waitForStarted(10000)) return std::nullopt;
    if (!office.waitForFinished(int(limit.count()))) {
        if (office.processId() > 0) ::kill(-pid_t(office.processId()), SIGKILL);
        office.waitForFinished(5000);
        return std::nullopt;
    }
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) return std::nullopt;

    const QString pdf = out + QLatin1Char('/') + FileNaming::baseNameOf(source) + QStringLiteral(".pdf");
    const QFileInfo made(pdf);
    if (!made.isFile() || made.isSymLink() || made.size() == 0) return std::nullopt;
    auto moved = OutputFile::moveToFreeName(pdf, target);
    if (!moved) return std::nullopt;
    return *moved;
}

}  // namespace velto::LibreOffice
