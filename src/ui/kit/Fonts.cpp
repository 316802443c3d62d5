#include "ui/kit/Fonts.h"

#include <QFontDatabase>

namespace velto::kit {

double qtPointSize(double points) { return points * 72.0 / 96.0; }

QFont systemFont(double points, Weight weight, Design design) {
    QFont f = QFontDatabase::systemFont(design == Design::monospaced ? QFontDatabase::FixedFont
                                                                      : QFontDatabase::GeneralFont);
    f.setPointSizeF(qtPointSize(points));
    switch (weight) {
    case Weight::regular: f.setWeight(QFont::Normal); break;
    case Weight::medium: f.setWeight(QFont::Medium); break;
    case Weight::semibold: f.setWeight(QFont::DemiBold); break;
    case Weight::bold: f.setWeight(QFont::Bold); break;
    }
    f.setKerning(true);
    return f;
}

}  // namespace velto::kit
