#include "ui/modules/activity/RevealFilesButton.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/activity/ActivityListing.h"

#include <QPainter>

#include <cmath>

namespace velto {

namespace {
constexpr double kRevealPoints = 10.5;
}  // namespace

RevealFilesButton::RevealFilesButton(QWidget* parent) : kit::HoverButton({}, parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(activity_texts::reveal);
    setAccessibleName(activity_texts::reveal);
}

QSize RevealFilesButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(kit::symbolExtent(kRevealPoints)));
    return {side, side};
}

void RevealFilesButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    kit::drawSymbol(p, rect(), QStringLiteral("folder"), kRevealPoints, kit::paletteOf(this).secondary);
}

}  // namespace velto
