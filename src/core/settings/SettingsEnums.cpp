#include "core/settings/SettingsEnums.h"

namespace velto {

QString title(AccentChoice accent) {
    switch (accent) {
    case AccentChoice::silver: return QStringLiteral("Prata");
    case AccentChoice::yellow: return QStringLiteral("Amarelo");
    case AccentChoice::orange: return QStringLiteral("Laranja");
    case AccentChoice::pink: return QStringLiteral("Rosa");
    case AccentChoice::purple: return QStringLiteral("Roxo");
    case AccentChoice::blue: return QStringLiteral("Azul");
    case AccentChoice::green: return QStringLiteral("Verde");
    }
    return {};
}

Rgb rgb(AccentChoice accent) {
    switch (accent) {
    case AccentChoice::silver: return {0.96, 0.96, 0.97};
    case AccentChoice::yellow: return {1.0, 0.82, 0.18};
    case AccentChoice::orange: return {1.0, 0.58, 0.2};
    case AccentChoice::pink: return {1.0, 0.45, 0.62};
    case AccentChoice::purple: return {0.68, 0.52, 1.0};
    case AccentChoice::blue: return {0.35, 0.65, 1.0};
    case AccentChoice::green: return {0.38, 0.86, 0.52};
    }
    return {1, 1, 1};
}

}  // namespace velto
