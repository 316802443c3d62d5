#pragma once

#include <QImage>

namespace velto::images {

// The picture as it is meant to be seen, for a picture stored with the EXIF orientation
// `orientation` (1…8; anything else leaves it as it is): mirrored or flipped first, then turned a
// quarter clockwise where the orientation says so.
QImage upright(QImage image, int orientation);

}  // namespace velto::images
