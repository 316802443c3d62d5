#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto {

class TrustProbe;

// The headless self-checks, in the order in which the launch looks for them. Any other "--probe-"
// switch starts the application as usual.
enum class ProbeKind { smart, sideclick, realside, ics, finderActions, menus, compress, trust, studio, radial, meeting, adobe };

// The self-check a command line asks for, with its arguments taken from the list.
struct ProbeLaunch {
    ProbeKind kind = ProbeKind::trust;
    QString switchName;  // "--probe-trust"
    int position = 0;    // of the switch in the argument list
    QString output;      // the report file, absolute; empty for --probe-radial
    QString text;        // the feed address (--probe-ics) or bundle id (--probe-menus)
    QString video;       // --probe-studio
    QStringList files;   // --probe-compress, absolute, in command-line order

    bool operator==(const ProbeLaunch&) const = default;
};

// The first switch, in the fixed order of the probes (not of the command line), that has the
// arguments it needs. A switch counts at its first exact occurrence only; the argument after it
// is taken whatever it says. `arguments` starts with the executable's own path. Relative paths
// resolve against `workingDirectory`.
std::optional<ProbeLaunch> scanProbeSwitches(const QStringList& arguments, const QString& workingDirectory);

// The two switches that drive a normal start-up once; each is looked for on its own.
struct DriveSwitches {
    std::optional<double> openSeconds;  // --probe-open N: open after 1 s, quit after 1 + N s
    std::optional<QString> dropFile;    // --probe-drop FILE: drop after 1.5 s, quit after 4 s

    static constexpr double openDelay = 1.0;
    static constexpr double dropDelay = 1.5;
    static constexpr double dropQuitDelay = 4.0;

    bool operator==(const DriveSwitches&) const = default;
};
DriveSwitches scanDriveSwitches(const QStringList& arguments, const QString& workingDirectory);

// Writes a self-check's report: the lines joined by single line feeds, none after the last, UTF-8,
// through a sibling file renamed over `path` so a reader sees the old or the whole new report.
// No folder is created. False when it could not be written, with the reason in `error`.
bool writeProbeReport(const QStringList& lines, const QString& path, QString* error = nullptr);
// Writes the report and ends the self-check: `finished` (when set) gets 0, or 1 when the report
// could not be written.
void endProbeWithReport(const QStringList& lines, const QString& path, const std::function<void(int)>& finished);

// Writes the one-line trust report to `path` atomically (a sibling file renamed over it), without
// a line break and without creating any folder. False when it could not be written.
bool writeTrustReport(TrustProbe& probe, const QString& path, QString* error = nullptr);

}  // namespace velto
