#include "LibraryReaders.h"

#include <QColorSpace>
#include <QFile>

#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace velto::imagecodec {

namespace {

// libpng reports errors by a long jump back into the function that set the jump point; the
// functions that do so below hold no object with a destructor.
struct PngRead {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngRead() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarned(png_structp, png_const_charp) {}

struct PngLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;  // after the transformations: 8 or 16
};

bool readPngHeader(PngRead& read, PngLayout& layout) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_init_io(read.png, read.file);
    png_set_user_limits(read.png, 0x7fffffff, 0x7fffffff);  // the caller's pixel cap decides
    png_read_info(read.png, read.info);
    int depth = 0, colour = 0;
    png_get_IHDR(read.png, read.info, &layout.width, &layout.height, &depth, &colour, nullptr, nullptr, nullptr);
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(read.png, read.info, PNG_INFO_tRNS);
    png_set_expand(read.png);  // palettes and small greys to 8 bits, a transparent colour to alpha
    png_set_gray_to_rgb(read.png);
    if (!alpha) png_set_filler(read.png, depth == 16 ? 0xffff : 0xff, PNG_FILLER_AFTER);
    if (depth == 16) png_set_swap(read.png);  // QImage keeps 16-bit samples in the machine's order
    png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    layout.depth = png_get_bit_depth(read.png, read.info);
    return png_get_channels(read.png, read.info) == 4 && (layout.depth == 8 || layout.depth == 16);
}

bool readPngRows(PngRead& read, png_bytepp rows) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_read_image(read.png, rows);
    png_read_end(read.png, nullptr);
    return true;
}

QColorSpace pngColourSpace(png_structp png, png_infop info) {
    png_charp name = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    int compression = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && profile && length > 0) {
        const QColorSpace space = QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), length));
        if (space.isValid()) return space;
    }
    int intent = 0;
    if (png_get_sRGB(png, info, &intent)) return QColorSpace(QColorSpace::SRgb);
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma) && gamma > 0) {
        double wx, wy, rx, ry, gx, gy, bx, by;
        if (png_get_cHRM(png, info, &wx, &wy, &rx, &ry, &gx, &gy, &bx, &by)) {
            const QColorSpace space(QPointF(wx, wy), QPointF(rx, ry), QPointF(gx, gy), QPointF(bx, by),
                                    QColorSpace::TransferFunction::Gamma, float(1 / gamma));
            if (space.isValid()) return space;
        }
        return QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, float(1 / gamma));
    }
    return {};
}

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

QImage readPng(const QString& path, std::int64_t maxPixels) {
    PngRead read;
    read.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!read.file) return {};
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (!read.png) return {};
    read.info = png_create_info_struct(read.png);
    if (!read.info) return {};
    PngLayout layout;
    if (!readPngHeader(read, layout)) return {};
    if (layout.width == 0 || layout.height == 0 || layout.width > 0x7fffffffu / 8 ||
        std::int64_t(layout.width) * layout.height > maxPixels)
        return {};
    QImage image(int(layout.width), int(layout.height),
                 layout.depth == 16 ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    if (image.isNull()) return {};
    std::vector<png_bytep> rows(layout.height);
    for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = image.scanLine(int(y));
    if (!readPngRows(read, rows.data())) return {};
    const QColorSpace space = pngColourSpace(read.png, read.info);
    if (space.isValid()) image.setColorSpace(space);
    return image;
}

QImage readTiff(const QString& path, std::int64_t maxPixels) {
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                                 TIFFOpenOptionsFree);
    if (!options) return {};
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiffQuiet, nullptr);
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
        TIFFOpenExt(QFile::encodeName(path).constData(), "r", options.get()), TIFFClose);
    if (!tiff) return {};
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > 0x7fffffffu / 4 || std::int64_t(width) * height > maxPixels) return {};
    char message[1024] = {};
    TIFFRGBAImage rgba{};
    if (!TIFFRGBAImageOK(tiff.get(), message) || !TIFFRGBAImageBegin(&rgba, tiff.get(), 0, message)) return {};
    // Asked for the file's own orientation, the library hands the rows over as stored.
    rgba.req_orientation = rgba.orientation;
    // One 32-bit word a pixel, red in the low byte: RGBA in memory, premultiplied as the library makes it.
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    const bool read = !image.isNull() && image.bytesPerLine() == qsizetype(width) * 4 &&
                      TIFFRGBAImageGet(&rgba, reinterpret_cast<std::uint32_t*>(image.bits()), width, height);
    TIFFRGBAImageEnd(&rgba);
    if (!read) return {};
    std::uint32_t length = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &length, &profile) && profile && length > 0) {
        const QColorSpace space = QColorSpace::fromIccProfile(QByteArray(static_cast<const char*>(profile), length));
        if (space.isValid()) image.setColorSpace(space);
    }
    return image;
}

}  // namespace velto::imagecodec
