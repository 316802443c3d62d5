#include "core/studio/ZoomSegment.h"

#include "core/studio/StudioCoding.h"

namespace velto {

Json toJson(const ZoomSegment& zoom) {
    using studio_coding::number;
    Json j = Json::object();
    j["end"] = number(zoom.end);
    if (zoom.focus) j["focus"] = studio_coding::pair(zoom.focus->x, zoom.focus->y);
    j["followsCursor"] = zoom.followsCursor;
    j["id"] = json::encode(zoom.id);
    j["isAuto"] = zoom.isAuto;
    j["scale"] = number(zoom.scale);
    j["start"] = number(zoom.start);
    if (zoom.transition) j["transition"] = number(*zoom.transition);
    return j;
}

void fromJson(const Json& j, ZoomSegment& zoom) {
    zoom.end = json::field<double>(j, "end");
    zoom.focus.reset();
    if (const auto focus = studio_coding::optionalPair(j, "focus")) zoom.focus = Point{focus->first, focus->second};
    zoom.followsCursor = json::fieldOr<bool>(j, "followsCursor", true);
    zoom.id = json::field<QUuid>(j, "id");
    zoom.isAuto = json::fieldOr<bool>(j, "isAuto", true);
    zoom.scale = json::field<double>(j, "scale");
    zoom.start = json::field<double>(j, "start");
    zoom.transition = json::optionalField<double>(j, "transition");
}

}  // namespace velto
