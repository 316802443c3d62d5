#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

#include <qpdf/QPDF.hh>

#include <map>

namespace velto::pdfcodec {

// How large an image XObject is drawn: the largest width and height in points over every Do that
// paints it (through cm, q/Q and nested forms), or, when no Do was seen, the size of the largest
// page that lists it.
struct ImageUse {
    QPDFObjectHandle image;
    double drawnWidth = 0;
    double drawnHeight = 0;
    bool drawn = false;
    double pageWidth = 0;
    double pageHeight = 0;
};

std::map<QPDFObjGen, ImageUse> imageUses(QPDF& pdf);

// The pixel size an image of `width` × `height` is reduced to: enough for `dpi` at the size it is
// drawn, at most `maxSide` on its longer side, never larger than it is.
QSize reducedSize(int width, int height, const ImageUse& use, const PdfReduction::Downsample& settings);

std::optional<PdfCodecFailure> rewrite(const QString& source, const PdfReduction& reduction, const QString& output,
                                       const PdfKeepGoing& keepGoing, PdfWriteReport* report);

}  // namespace velto::pdfcodec
