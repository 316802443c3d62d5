#include "core/studio/CursorTrack.h"

#include "core/input/KeyNames.h"
#include "core/studio/StudioCoding.h"

#include <algorithm>
#include <cmath>

namespace velto {

using studio_coding::number;

QString shownKeyLabel(const QString& storedLabel) {
    using M = KeyCombo::Modifiers;
    // The stored form's modifier symbols (⌃ Ctrl, ⌥ Alt, ⇧ Shift, ⌘ Super), then the key.
    static const std::pair<QChar, M> kSymbols[] = {
        {QChar(0x2303), M::control}, {QChar(0x2325), M::option}, {QChar(0x21E7), M::shift}, {QChar(0x2318), M::command}};
    M held;
    qsizetype i = 0;
    for (; i < storedLabel.size(); ++i) {
        const auto it = std::find_if(std::begin(kSymbols), std::end(kSymbols),
                                     [&](const auto& s) { return s.first == storedLabel[i]; });
        if (it == std::end(kSymbols)) break;
        held = held | it->second;
    }
    return KeyNames::shortcut(held, storedLabel.mid(i));
}

std::optional<Point> CursorTrack::position(double t) const {
    if (samples.empty()) return std::nullopt;
    const CursorSample& first = samples.front();
    const CursorSample& last = samples.back();
    if (t <= first.t) return Point{first.x, first.y};
    if (!(t < last.t)) return Point{last.x, last.y};
    size_t lo = 0;
    size_t hi = samples.size() - 1;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (samples[mid].t <= t) lo = mid;
        else hi = mid;
    }
    const CursorSample& a = samples[lo];
    const CursorSample& b = samples[hi];
    const double f = a.t < b.t ? (t - a.t) / (b.t - a.t) : 0;
    return Point{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

namespace {
bool finite(const CursorSample& s) { return std::isfinite(s.t) && std::isfinite(s.x) && std::isfinite(s.y); }
bool finite(const ClickEvent& c) { return std::isfinite(c.t) && std::isfinite(c.x) && std::isfinite(c.y); }
bool finite(const TrackKeyEvent& k) { return std::isfinite(k.t); }

template <class T>
std::vector<T> onlyFinite(const std::vector<T>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    std::copy_if(list.begin(), list.end(), std::back_inserter(out), [](const T& e) { return finite(e); });
    return out;
}

template <class T>
bool allFinite(const std::vector<T>& list) {
    return std::all_of(list.begin(), list.end(), [](const T& e) { return finite(e); });
}
}  // namespace

bool CursorTrack::isFinite() const { return allFinite(samples) && allFinite(clicks) && allFinite(keys); }

CursorTrack CursorTrack::finite() const { return {onlyFinite(samples), onlyFinite(clicks), onlyFinite(keys)}; }

SharedTrack::SharedTrack() {
    static const auto empty = std::make_shared<const CursorTrack>();
    m_track = empty;
}

SharedTrack::SharedTrack(CursorTrack track)
    : m_track(std::make_shared<const CursorTrack>(track.isFinite() ? std::move(track) : track.finite())) {}

// ---- coding ----------------------------------------------------------------------------------

Json toJson(const CursorSample& sample) {
    return Json{{"t", number(sample.t)}, {"x", number(sample.x)}, {"y", number(sample.y)}};
}

void fromJson(const Json& j, CursorSample& sample) {
    sample.t = json::field<double>(j, "t");
    sample.x = json::field<double>(j, "x");
    sample.y = json::field<double>(j, "y");
}

Json toJson(const ClickEvent& click) {
    return Json{{"isRight", click.isRight}, {"t", number(click.t)}, {"x", number(click.x)}, {"y", number(click.y)}};
}

void fromJson(const Json& j, ClickEvent& click) {
    click.isRight = json::field<bool>(j, "isRight");
    click.t = json::field<double>(j, "t");
    click.x = json::field<double>(j, "x");
    click.y = json::field<double>(j, "y");
}

Json toJson(const TrackKeyEvent& key) { return Json{{"label", key.label.toStdString()}, {"t", number(key.t)}}; }

void fromJson(const Json& j, TrackKeyEvent& key) {
    key.label = json::field<QString>(j, "label");
    key.t = json::field<double>(j, "t");
}

Json toJson(const CursorTrack& track) {
    Json j = Json::object();
    j["clicks"] = json::encode(track.clicks);
    j["keys"] = json::encode(track.keys);
    j["samples"] = json::encode(track.samples);
    return j;
}

void fromJson(const Json& j, CursorTrack& track) {
    track.clicks = json::field<std::vector<ClickEvent>>(j, "clicks");
    track.keys = json::field<std::vector<TrackKeyEvent>>(j, "keys");
    track.samples = json::field<std::vector<CursorSample>>(j, "samples");
}

Json toJson(const SharedTrack& track) { return toJson(track.get()); }

void fromJson(const Json& j, SharedTrack& track) { track = SharedTrack(json::decode<CursorTrack>(j)); }

}  // namespace velto
