#include "ui/radial/RadialLabels.h"

#include "core/radial/RadialGeometry.h"
#include "core/support/Graphemes.h"
#include "ui/radial/RadialListing.h"

#include <algorithm>
#include <cmath>

namespace velto::RadialLabels {

namespace {
constexpr double kMargin = 4;
constexpr double kSide = 0.3;  // |sin| from which a label sits beside its point

bool blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
}  // namespace

QString shortened(const QString& text) {
    if (graphemeCount(text) <= kLongest) return text;
    QString cut = firstGraphemes(text, kLongest - 1);
    // Spaces and tabs only: a line break stays.
    qsizetype start = 0;
    qsizetype end = cut.size();
    while (start < end && blank(cut[start])) ++start;
    while (end > start && blank(cut[end - 1])) --end;
    return cut.mid(start, end - start) + radial_texts::ellipsis;
}

QPointF anchored(double angle, double radius, double center, QSizeF size) {
    const QPointF p = QPointF(center, center) + RadialGeometry::point(angle, radius);
    const double phi = angle * M_PI / 180;
    const double s = std::sin(phi);
    const double c = std::cos(phi);
    const double w = size.width();
    const double h = size.height();
    double left = std::abs(s) < kSide ? p.x() - w / 2 : s >= kSide ? p.x() : p.x() - w;
    double top = std::abs(s) >= kSide ? p.y() - h / 2 : c > 0 ? p.y() - h : p.y();
    const double side = 2 * center;
    left = std::min(side - w - kMargin, std::max(left, kMargin));
    top = std::min(side - h - kMargin, std::max(top, kMargin));
    return QPointF(left, top);
}

}  // namespace velto::RadialLabels
