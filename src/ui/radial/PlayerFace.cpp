#include "ui/radial/PlayerFace.h"

#include <cmath>

namespace velto::PlayerFace {

QString format(double seconds) {
    const auto t = static_cast<long long>(std::floor(seconds));
    const long long minutes = t / 60;
    return QStringLiteral("%1:%2").arg(minutes).arg(t - 60 * minutes, 2, 10, QLatin1Char('0'));
}

double recordAngle(const QDateTime& at, bool spinning) {
    if (!spinning) return 0;
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const double t = double(reference.msecsTo(at)) / 1000;
    double turn = std::fmod(t, 5.0);
    if (turn < 0) turn += 5;
    return turn / 5 * 360;
}

}  // namespace velto::PlayerFace
