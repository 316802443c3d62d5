#include "app/selfcheck/ProbeSwitches.h"

#include "platform/TrustProbe.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace velto {

namespace {

enum class Needs {
    output,          // OUT at i+1
    textThenOutput,  // a text at i+1, OUT at i+2
    outputThenFiles, // OUT at i+1, files from i+2 to the end (at least one)
    outputThenVideo, // OUT at i+1, the video at i+2
    nothing,         // presence alone
};

struct Switch {
    ProbeKind kind;
    const char* name;
    Needs needs;
};

constexpr Switch kSwitches[] = {
    {ProbeKind::smart, "--probe-smart", Needs::output},
    {ProbeKind::sideclick, "--probe-sideclick", Needs::output},
    {ProbeKind::realside, "--probe-realside", Needs::output},
    {ProbeKind::ics, "--probe-ics", Needs::textThenOutput},
    {ProbeKind::finderActions, "--probe-finder-actions", Needs::output},
    {ProbeKind::menus, "--probe-menus", Needs::textThenOutput},
    {ProbeKind::compress, "--probe-compress", Needs::outputThenFiles},
    {ProbeKind::trust, "--probe-trust", Needs::output},
    {ProbeKind::studio, "--probe-studio", Needs::outputThenVideo},
    {ProbeKind::radial, "--probe-radial", Needs::nothing},
    {ProbeKind::meeting, "--probe-meeting", Needs::output},
    {ProbeKind::adobe, "--probe-adobe", Needs::output},
};

int extraArguments(Needs needs) {
    switch (needs) {
    case Needs::output: return 1;
    case Needs::textThenOutput:
    case Needs::outputThenFiles:
    case Needs::outputThenVideo: return 2;
    case Needs::nothing: return 0;
    }
    return 0;
}

}  // namespace

std::optional<ProbeLaunch> scanProbeSwitches(const QStringList& arguments, const QString& workingDirectory) {
    const QDir cwd(workingDirectory);
    const auto path = [&](const QString& argument) { return QDir::cleanPath(cwd.absoluteFilePath(argument)); };
    const int n = static_cast<int>(arguments.size());
    for (const Switch& s : kSwitches) {
        const int i = static_cast<int>(arguments.indexOf(QLatin1String(s.name)));
        if (i < 0 || i + extraArguments(s.needs) >= n) continue;
        ProbeLaunch launch;
        launch.kind = s.kind;
        launch.switchName = QString::fromLatin1(s.name);
        launch.position = i;
        switch (s.needs) {
        case Needs::output: launch.output = path(arguments[i + 1]); break;
        case Needs::textThenOutput:
            launch.text = arguments[i + 1];
            launch.output = path(arguments[i + 2]);
            break;
        case Needs::outputThenFiles:
            launch.output = path(arguments[i + 1]);
            for (int k = i + 2; k < n; ++k) launch.files.append(path(arguments[k]));
            break;
        case Needs::outputThenVideo:
            launch.output = path(arguments[i + 1]);
            launch.video = path(arguments[i + 2]);
            break;
        case Needs::nothing: break;
        }
        return launch;
    }
    return std::nullopt;
}

DriveSwitches scanDriveSwitches(const QStringList& arguments, const QString& workingDirectory) {
    DriveSwitches found;
    const int n = static_cast<int>(arguments.size());
    if (const int i = static_cast<int>(arguments.indexOf(QStringLiteral("--probe-open"))); i >= 0 && i + 1 < n) {
        bool ok = false;
        const double seconds = arguments[i + 1].trimmed().toDouble(&ok);
        if (ok && std::isfinite(seconds) && arguments[i + 1] == arguments[i + 1].trimmed())
            found.openSeconds = seconds;
    }
    if (const int i = static_cast<int>(arguments.indexOf(QStringLiteral("--probe-drop"))); i >= 0 && i + 1 < n)
        found.dropFile = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(arguments[i + 1]));
    return found;
}

bool writeTrustReport(TrustProbe& probe, const QString& path, QString* error) {
    return writeProbeReport({formatTrustReport(probe.check())}, path, error);
}

bool writeProbeReport(const QStringList& lines, const QString& path, QString* error) {
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    // QSaveFile writes beside the target and renames over it; it never creates the folder.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void endProbeWithReport(const QStringList& lines, const QString& path, const std::function<void(int)>& finished) {
    const bool written = writeProbeReport(lines, path);
    if (finished) finished(written ? 0 : 1);
}

}  // namespace velto
