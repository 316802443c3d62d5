#include "ui/studio/StudioListing.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velto::studio_listing {

namespace {

// printf's "%.Nf" with a point whatever the process's locale (Qt sets the C library's from the
// environment), rounding the exact binary value as printf does.
QString fixed(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

long long truncated(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<long long>(std::trunc(std::clamp(value, -9.0e15, 9.0e15)));
}

QString baseName(const QString& path) {
    // Only the last extension goes: "Demo.final.mov" keeps "Demo.final".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

QString tabTitle(StudioTab tab) {
    switch (tab) {
    case StudioTab::frame: return QStringLiteral("Moldura");
    case StudioTab::cut: return QStringLiteral("Corte");
    case StudioTab::zoom: return QStringLiteral("Zoom");
    case StudioTab::cursor: return QStringLiteral("Cursor");
    case StudioTab::format: return QStringLiteral("Formato");
    case StudioTab::audio: return QStringLiteral("Áudio");
    case StudioTab::keys: return QStringLiteral("Atalhos");
    }
    return {};
}

QString tabSymbol(StudioTab tab) {
    switch (tab) {
    case StudioTab::frame: return QStringLiteral("photo.on.rectangle.angled");
    case StudioTab::cut: return QStringLiteral("scissors");
    case StudioTab::zoom: return QStringLiteral("plus.magnifyingglass");
    case StudioTab::cursor: return QStringLiteral("cursorarrow.motionlines");
    case StudioTab::format: return QStringLiteral("rectangle.portrait.on.rectangle.portrait.angled");
    case StudioTab::audio: return QStringLiteral("waveform");
    case StudioTab::keys: return QStringLiteral("command");
    }
    return {};
}

QString tabRaw(StudioTab tab) {
    switch (tab) {
    case StudioTab::frame: return QStringLiteral("frame");
    case StudioTab::cut: return QStringLiteral("cut");
    case StudioTab::zoom: return QStringLiteral("zoom");
    case StudioTab::cursor: return QStringLiteral("cursor");
    case StudioTab::format: return QStringLiteral("format");
    case StudioTab::audio: return QStringLiteral("audio");
    case StudioTab::keys: return QStringLiteral("keys");
    }
    return {};
}

std::optional<StudioTab> tabFromRaw(const QString& raw) {
    for (StudioTab tab : allStudioTabs)
        if (tabRaw(tab) == raw) return tab;
    return std::nullopt;
}

QString clock(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
    const long long minutes = truncated(seconds) / 60;
    const QString rest = fixed(std::fmod(seconds, 60.0), 1);
    // "%04.1f": at least four characters, zeros after any sign.
    QString padded = rest;
    const bool negative = padded.startsWith(u'-');
    if (negative) padded.remove(0, 1);
    while (padded.size() + (negative ? 1 : 0) < 4) padded.prepend(u'0');
    if (negative) padded.prepend(u'-');
    return QString::number(minutes) + u':' + padded;
}

QString percent(double value) { return QString::number(truncated(value * 100)) + u'%'; }

QString factor(double value) { return fixed(value, 1) + QStringLiteral("×"); }

QString seconds(double value) { return fixed(value, 1) + QStringLiteral(" s"); }

QString followWord(double value) {
    if (value < 0.35) return QStringLiteral("Rápida");
    if (value < 0.7) return QStringLiteral("Equilibrada");
    return QStringLiteral("Suave");
}

QString zoomCountTitle(std::size_t count) {
    return QString::number(count) + QStringLiteral(" zoom") + (count == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" no vídeo");
}

bool isTrimmed(const StudioProject& project) {
    return project.trimStart != 0 || project.trimEnd < project.duration - 0.01;
}

bool canRestoreTrim(const StudioProject& project) {
    return !(project.trimStart == 0 && !(project.duration > project.trimEnd));
}

QString cutSummary(const StudioProject& project) {
    if (!isTrimmed(project)) return studio_texts::nothingCut;
    return QStringLiteral("Do ") + clock(project.trimStart) + QStringLiteral(" ao ") + clock(project.trimEnd) + u'.';
}

QString keysNote(std::size_t count) {
    if (count == 0) return studio_texts::noKeys;
    return QString::number(count) + studio_texts::keysCountSuffix;
}

QString aspectDetail(StudioAspect aspect) {
    const Size size = studioAspect::size(aspect);
    QString suffix;
    switch (aspect) {
    case StudioAspect::horizontal: suffix = QStringLiteral(" · YouTube, sites"); break;
    case StudioAspect::vertical: suffix = QStringLiteral(" · Stories, Reels, TikTok"); break;
    case StudioAspect::square: suffix = QStringLiteral(" · Feed"); break;
    }
    return QString::number(truncated(size.width)) + QStringLiteral(" × ") + QString::number(truncated(size.height)) +
           suffix;
}

QString proposedExportName(const StudioProject& project) {
    return baseName(project.videoPath) + QStringLiteral(" (") + studioAspect::title(project.style.aspect).toLower() +
           QStringLiteral(").mp4");
}

QString exportFolder(const StudioProject& project) { return QFileInfo(project.videoPath).absolutePath(); }

QString windowTitle(const QString& videoPath) { return studio_texts::windowTitlePrefix + baseName(videoPath); }

QString exportSummary(const StudioProject& project) {
    const Size size = studioAspect::size(project.style.aspect);
    const double scale = studioResolution::factor(project.style.resolution);
    const double length = std::max(project.trimEnd - project.trimStart, 0.0);
    return QString::number(truncated(size.width * scale)) + QStringLiteral(" × ") +
           QString::number(truncated(size.height * scale)) + QStringLiteral(" · ") +
           QString::number(project.style.fps) + QStringLiteral(" fps · MP4 (H.264) · ") + fixed(length, 0) +
           QStringLiteral(" s");
}

QString zoomCaption(const ZoomSegment& zoom) {
    return (zoom.isAuto ? QStringLiteral("Auto ") : QStringLiteral("Zoom ")) + factor(zoom.scale);
}

QString hexColor(double red, double green, double blue) {
    const auto byte = [](double c) { return int(std::clamp<long long>(truncated(c * 255), 0, 255)); };
    return QString::asprintf("#%02x%02x%02x", byte(red), byte(green), byte(blue));
}

QString playheadText(double time, double duration) { return clock(time) + QStringLiteral(" / ") + clock(duration); }

bool marksYourScreen(int index, const QString& path, const QStringList& folders) {
    if (index != 0) return false;
    for (QString folder : folders) {
        if (!folder.endsWith(u'/')) folder.append(u'/');
        if (path.startsWith(folder)) return false;
    }
    return true;
}

QString wallpaperName(const QString& path) { return QFileInfo(path).completeBaseName(); }

double startHere(double time, double trimEnd) { return std::min(time, trimEnd - 0.5); }

double endHere(double time, double trimStart) { return std::max(time, trimStart + 0.5); }

TimelineGeometry::TimelineGeometry(double viewWidth, double projectDuration)
    : width(viewWidth), duration(std::isfinite(projectDuration) ? std::max(projectDuration, 0.1) : 0.1) {}

double TimelineGeometry::x(double t) const { return captionWidth + area() * t / duration; }

double TimelineGeometry::t(double xPos) const {
    const double value = std::min(std::max((xPos - captionWidth) / area() * duration, 0.0), duration);
    return std::isnan(value) ? 0 : value;
}

double TimelineGeometry::blockWidth(const ZoomSegment& zoom) const {
    return std::max(x(zoom.end) - x(zoom.start), minimumBlock);
}

double TimelineGeometry::rampWidth(const ZoomSegment& zoom, double styleTransition) const {
    const double ramp = std::min((zoom.end - zoom.start) / 2, zoom.transition.value_or(styleTransition));
    return area() * ramp / duration;
}

double rulerStep(double duration) {
    if (duration > 60) return 10;
    if (duration > 20) return 5;
    return 1;
}

std::vector<RulerTick> rulerTicks(double duration) {
    const double d = std::isfinite(duration) ? std::max(duration, 0.1) : 0.1;
    const double step = rulerStep(d);
    std::vector<RulerTick> ticks;
    for (long long i = 0;; ++i) {
        const double s = double(i) * step;
        if (s > d) break;
        const long long whole = truncated(std::floor(s));
        ticks.push_back({s, QString::asprintf("%lld:%02lld", whole / 60, whole % 60)});
    }
    return ticks;
}

double movedStart(double originalStart, double length, double translation, const TimelineGeometry& geometry) {
    double s = originalStart + translation / geometry.area() * geometry.duration;
    s = std::max(s, 0.0);
    s = std::min(s, geometry.duration - length);
    return s;
}

}  // namespace velto::studio_listing
