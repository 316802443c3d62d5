#pragma once

// TGA files written byte by byte, in the layouts a reader of them must take: colour-mapped,
// true-colour and gray, run-length coded or not, with an image ID field before the pixels, stored
// from the top or the bottom, with or without the footer.

#include <QByteArray>

#include <functional>

namespace velto::test {

// A TGA of type 1 (colour map of 8 entries), 2, 3, 9, 10 or 11 with an ID field of `idLength`
// bytes, stored from the top when `fromTop`, of `colour(x, y)` (for type 1 and 9 an index).
QByteArray tgaFile(int type, int bits, int idLength, bool fromTop, int width, int height,
                   const std::function<quint32(int, int)>& colour, bool withFooter = false);

}  // namespace velto::test
