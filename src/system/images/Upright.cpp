#include "system/images/Upright.h"

#include <QTransform>

namespace velto::images {

QImage upright(QImage image, int orientation) {
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5 || orientation == 8;
    const bool quarter = orientation >= 5 && orientation <= 8;
    if (mirror || flip) image = image.mirrored(mirror, flip);
    if (quarter) image = image.transformed(QTransform().rotate(90));
    return image;
}

}  // namespace velto::images
