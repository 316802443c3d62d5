#include "core/studio/StudioProject.h"

#include "core/studio/AutoZoom.h"
#include "core/studio/StudioCoding.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
std::vector<ZoomSegment> planFor(const StudioProject& p) {
    return AutoZoom::plan(p.track.get(), p.duration, p.style.zoomMotion, StudioProject::autoZoomGap,
                          p.style.transition);
}
}  // namespace

StudioProject::StudioProject(QUuid id, QString videoPath, double duration, SharedTrack track, StudioStyle style,
                             QDateTime createdAt)
    : id(id), videoPath(std::move(videoPath)), createdAt(std::move(createdAt)),
      duration(std::isfinite(duration) ? duration : 0), track(std::move(track)), trimStart(0),
      trimEnd(this->duration), style(std::move(style)) {
    zooms = planFor(*this);
}

Size StudioProject::canvas(double factor) const {
    return studioAspect::canvas(style.aspect, sourceSize, style.padding, factor);
}

void StudioProject::regenerateAutoZooms() {
    std::vector<ZoomSegment> manual;
    std::copy_if(zooms.begin(), zooms.end(), std::back_inserter(manual), [](const ZoomSegment& z) { return !z.isAuto; });
    std::vector<ZoomSegment> next = manual;
    for (ZoomSegment& planned : planFor(*this)) {
        const bool overlaps = std::any_of(manual.begin(), manual.end(), [&](const ZoomSegment& m) {
            return m.start < planned.end && planned.start < m.end;
        });
        if (!overlaps) next.push_back(std::move(planned));
    }
    std::stable_sort(next.begin(), next.end(), [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
    zooms = std::move(next);
}

CameraPath StudioProject::cameraPath() const {
    return CameraPath(track.get(), zooms, duration, style.follow, style.transition);
}

int StudioProject::makeFinite() {
    int count = 0;
    const auto mend = [&count](double& v) {
        if (std::isfinite(v)) return;
        v = 0;
        ++count;
    };
    for (double* v : {&duration, &trimStart, &trimEnd, &style.padding, &style.cornerRadius, &style.cursorScale,
                      &style.follow, &style.systemVolume, &style.micVolume, &style.transition})
        mend(*v);
    if (sourceSize) {
        mend(sourceSize->width);
        mend(sourceSize->height);
    }
    for (ZoomSegment& z : zooms) {
        mend(z.start);
        mend(z.end);
        mend(z.scale);
        if (z.focus) {
            mend(z.focus->x);
            mend(z.focus->y);
        }
        if (z.transition) mend(*z.transition);
    }
    return count;
}

Json toJson(const StudioProject& p) {
    using studio_coding::number;
    Json j = Json::object();
    j["createdAt"] = json::encode(p.createdAt);
    j["duration"] = number(p.duration);
    j["id"] = json::encode(p.id);
    if (p.sourceSize) j["sourceSize"] = studio_coding::pair(p.sourceSize->width, p.sourceSize->height);
    j["style"] = toJson(p.style);
    j["track"] = toJson(p.track);
    j["trimEnd"] = number(p.trimEnd);
    j["trimStart"] = number(p.trimStart);
    j["videoPath"] = p.videoPath.toStdString();
    j["zooms"] = json::encode(p.zooms);
    return j;
}

void fromJson(const Json& j, StudioProject& p) {
    p.createdAt = json::field<QDateTime>(j, "createdAt");
    p.duration = json::field<double>(j, "duration");
    p.id = json::field<QUuid>(j, "id");
    p.sourceSize.reset();
    if (const auto size = studio_coding::optionalPair(j, "sourceSize")) p.sourceSize = Size{size->first, size->second};
    p.style = json::field<StudioStyle>(j, "style");
    p.track = json::field<SharedTrack>(j, "track");
    p.trimEnd = json::field<double>(j, "trimEnd");
    p.trimStart = json::field<double>(j, "trimStart");
    p.videoPath = json::field<QString>(j, "videoPath");
    p.zooms = json::field<std::vector<ZoomSegment>>(j, "zooms");
}

}  // namespace velto
