#include "core/studio/StudioStyle.h"

#include "core/studio/StudioCoding.h"

#include <cmath>

namespace velto {

namespace zoomMotion {
QString title(ZoomMotion motion) {
    switch (motion) {
    case ZoomMotion::roomy: return QStringLiteral("Folgado");
    case ZoomMotion::balanced: return QStringLiteral("Equilibrado");
    case ZoomMotion::tight: return QStringLiteral("Próximo");
    }
    return {};
}

QString detail(ZoomMotion motion) {
    switch (motion) {
    case ZoomMotion::roomy: return QStringLiteral("Mostra mais em volta e segura mais tempo para ler.");
    case ZoomMotion::balanced: return QStringLiteral("Bom para a maioria das demonstrações.");
    case ZoomMotion::tight: return QStringLiteral("Bem perto da ação; ideal para detalhes pequenos.");
    }
    return {};
}

double scale(ZoomMotion motion) {
    switch (motion) {
    case ZoomMotion::roomy: return 1.5;
    case ZoomMotion::balanced: return 1.8;
    case ZoomMotion::tight: return 2.2;
    }
    return 1.8;
}
}  // namespace zoomMotion

namespace studioShadow {
QString title(StudioShadow shadow) {
    switch (shadow) {
    case StudioShadow::none: return QStringLiteral("Sem");
    case StudioShadow::soft: return QStringLiteral("Suave");
    case StudioShadow::medium: return QStringLiteral("Média");
    case StudioShadow::strong: return QStringLiteral("Forte");
    }
    return {};
}

double radius(StudioShadow shadow) {
    switch (shadow) {
    case StudioShadow::none: return 0;
    case StudioShadow::soft: return 18;
    case StudioShadow::medium: return 34;
    case StudioShadow::strong: return 54;
    }
    return 0;
}

double opacity(StudioShadow shadow) {
    switch (shadow) {
    case StudioShadow::none: return 0;
    case StudioShadow::soft: return 0.28;
    case StudioShadow::medium: return 0.42;
    case StudioShadow::strong: return 0.6;
    }
    return 0;
}
}  // namespace studioShadow

namespace studioCursorStyle {
QString title(StudioCursorStyle style) {
    switch (style) {
    case StudioCursorStyle::macOS: return QStringLiteral("Sistema");
    case StudioCursorStyle::rounded: return QStringLiteral("Arredondado");
    case StudioCursorStyle::touch: return QStringLiteral("Toque");
    case StudioCursorStyle::hidden: return QStringLiteral("Esconder");
    }
    return {};
}
}  // namespace studioCursorStyle

namespace studioAspect {
QString title(StudioAspect aspect) {
    switch (aspect) {
    case StudioAspect::horizontal: return QStringLiteral("Horizontal");
    case StudioAspect::vertical: return QStringLiteral("Vertical");
    case StudioAspect::square: return QStringLiteral("Quadrado");
    }
    return {};
}

Size size(StudioAspect aspect) {
    switch (aspect) {
    case StudioAspect::horizontal: return {1920, 1080};
    case StudioAspect::vertical: return {1080, 1920};
    case StudioAspect::square: return {1440, 1440};
    }
    return {1920, 1080};
}

Size canvas(StudioAspect aspect, std::optional<Size> source, double padding, double factor) {
    const Size nominal = size(aspect);
    if (aspect != StudioAspect::horizontal || !source || !(source->width > 0) || !(source->height > 0))
        return {nominal.width * factor, nominal.height * factor};
    const double width = nominal.width * factor;
    const double ratio = source->width / source->height;
    const double height = width / (2 * padding + ratio * (1 - 2 * padding));
    // An even number of pixels: the encoder's chroma planes are half the height.
    return {width, 2 * std::round(height / 2)};
}
}  // namespace studioAspect

namespace studioResolution {
QString title(StudioResolution resolution) {
    switch (resolution) {
    case StudioResolution::fullHD: return QStringLiteral("1080p");
    case StudioResolution::uhd: return QStringLiteral("4K");
    }
    return {};
}

double factor(StudioResolution resolution) { return resolution == StudioResolution::uhd ? 2 : 1; }
}  // namespace studioResolution

// ---- coding ----------------------------------------------------------------------------------

Json toJson(const StudioBackground& background) {
    return std::visit(
        [](const auto& c) -> Json {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, StudioBackground::Gradient>)
                return json::oneKey("gradient", Json{{"_0", c.index}});
            else if constexpr (std::is_same_v<C, StudioBackground::Color>)
                return json::oneKey("color", Json{{"_0", c.hex.toStdString()}});
            else
                return json::oneKey("wallpaper", Json{{"_0", c.path.toStdString()}});
        },
        background.value);
}

void fromJson(const Json& j, StudioBackground& background) {
    const auto [name, payload] = json::singleCase(j, {"gradient", "color", "wallpaper"});
    if (name == "gradient") background = StudioBackground::gradient(json::field<std::int64_t>(*payload, "_0"));
    else if (name == "color") background = StudioBackground::color(json::field<QString>(*payload, "_0"));
    else background = StudioBackground::wallpaper(json::field<QString>(*payload, "_0"));
}

Json toJson(const StudioStyle& s) {
    using studio_coding::number;
    Json j = Json::object();
    j["aspect"] = json::encode(s.aspect);
    j["background"] = toJson(s.background);
    j["clickRipple"] = s.clickRipple;
    j["cornerRadius"] = number(s.cornerRadius);
    j["cursor"] = json::encode(s.cursor);
    j["cursorPress"] = s.cursorPress;
    j["cursorScale"] = number(s.cursorScale);
    j["follow"] = number(s.follow);
    j["fps"] = s.fps;
    j["micVolume"] = number(s.micVolume);
    j["padding"] = number(s.padding);
    j["resolution"] = json::encode(s.resolution);
    j["shadow"] = json::encode(s.shadow);
    j["showKeys"] = s.showKeys;
    j["systemVolume"] = number(s.systemVolume);
    j["transition"] = number(s.transition);
    j["zoomMotion"] = json::encode(s.zoomMotion);
    return j;
}

namespace {
// One key of the style: whatever does not read leaves the default in place.
template <class T>
void readLeniently(const Json& object, std::string_view key, T& target) {
    try {
        if (auto value = json::optionalField<T>(object, key)) target = std::move(*value);
    } catch (const json::CodingError&) {
    }
}
}  // namespace

void fromJson(const Json& j, StudioStyle& s) {
    if (!j.is_object()) throw json::CodingError("Expected to decode Dictionary but found " + json::typeName(j) + ".");
    s = StudioStyle();
    readLeniently(j, "aspect", s.aspect);
    readLeniently(j, "background", s.background);
    readLeniently(j, "clickRipple", s.clickRipple);
    readLeniently(j, "cornerRadius", s.cornerRadius);
    readLeniently(j, "cursor", s.cursor);
    readLeniently(j, "cursorPress", s.cursorPress);
    readLeniently(j, "cursorScale", s.cursorScale);
    readLeniently(j, "follow", s.follow);
    readLeniently(j, "fps", s.fps);
    readLeniently(j, "micVolume", s.micVolume);
    readLeniently(j, "padding", s.padding);
    readLeniently(j, "resolution", s.resolution);
    readLeniently(j, "shadow", s.shadow);
    readLeniently(j, "showKeys", s.showKeys);
    readLeniently(j, "systemVolume", s.systemVolume);
    readLeniently(j, "transition", s.transition);
    readLeniently(j, "zoomMotion", s.zoomMotion);
}

}  // namespace velto
