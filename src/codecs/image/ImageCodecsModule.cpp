// The image engine's module over libheif (HEIC in and out), exiv2 (EXIF, GPS, TIFF and IPTC
// metadata), libwebp, and libpng and libtiff for the layouts Qt's readers get wrong; loaded on
// first use.

#include "system/fileprocessing/ImageCodecs.h"

#include "LibraryReaders.h"
#include "WebPImport.h"

#include <QColorSpace>
#include <QFile>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>
#include <webp/encode.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace velto {
namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const {
        if (p) Free(p);
    }
};
void releaseHandle(heif_image_handle* h) { heif_image_handle_release(h); }
void releaseImage(heif_image* i) { heif_image_release(i); }
void releaseEncoder(heif_encoder* e) { heif_encoder_release(e); }
using HeifContext = std::unique_ptr<heif_context, Deleter<heif_context, heif_context_free>>;
using HeifHandle = std::unique_ptr<heif_image_handle, Deleter<heif_image_handle, releaseHandle>>;
using HeifImage = std::unique_ptr<heif_image, Deleter<heif_image, releaseImage>>;
using HeifEncoder = std::unique_ptr<heif_encoder, Deleter<heif_encoder, releaseEncoder>>;
using HeifEncodingOptions =
    std::unique_ptr<heif_encoding_options, Deleter<heif_encoding_options, heif_encoding_options_free>>;

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The primary image of a HEIF file, with the context that owns it.
struct HeifFile {
    HeifContext context;
    HeifHandle handle;
};

std::optional<HeifFile> openHeif(const QString& path) {
    HeifFile file{HeifContext(heif_context_alloc()), nullptr};
    if (!file.context) return std::nullopt;
    if (heif_context_read_from_file(file.context.get(), localPath(path).c_str(), nullptr).code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(file.context.get(), &handle).code != heif_error_Ok || !handle)
        return std::nullopt;
    file.handle.reset(handle);
    return file;
}

// The source's metadata as exiv2 reads it (HEIF sources too); empty when it has none or cannot
// be read.
struct SourceMetadata {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
};

SourceMetadata readSource(const QString& path) {
    SourceMetadata data;
    try {
        auto image = Exiv2::ImageFactory::open(localPath(path));
        if (image.get()) {
            image->readMetadata();
            data.exif = image->exifData();
            data.iptc = image->iptcData();
        }
    } catch (...) {
        // Unreadable metadata is carried over as none.
    }
    return data;
}

// The EXIF of an output: the picture is upright and of its new size, and the old preview is gone.
void prepareExif(Exiv2::ExifData& exif, QSize pixelSize) {
    Exiv2::ExifThumb(exif).erase();
    exif["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
    const auto setIfPresent = [&](const char* key, int value) {
        auto it = exif.findKey(Exiv2::ExifKey(key));
        if (it != exif.end()) *it = static_cast<uint32_t>(value);
    };
    if (pixelSize.isValid()) {
        setIfPresent("Exif.Photo.PixelXDimension", pixelSize.width());
        setIfPresent("Exif.Photo.PixelYDimension", pixelSize.height());
    }
}

class ModuleCodecs final : public ImageCodecs {
public:
    ModuleCodecs() {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Neither is safe to run on two threads at once; done once here before any use.
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
        heif_init(nullptr);
    }

    std::optional<int> orientation(const QString& path) override {
        try {
            auto image = Exiv2::ImageFactory::open(localPath(path));
            if (!image.get()) return std::nullopt;
            image->readMetadata();
            const auto& exif = image->exifData();
            auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
            if (it == exif.end() || it->count() < 1) return std::nullopt;
            const long value = it->toLong();
            if (value < 1 || value > 8) return std::nullopt;
            return static_cast<int>(value);
        } catch (...) {
            return std::nullopt;
        }
    }

    std::optional<QByteArray> withMetadata(const QByteArray& encoded, const QString& source, bool strip,
                                           QSize pixelSize) override {
        try {
            SourceMetadata data;
            if (!strip) data = readSource(source);
            prepareExif(data.exif, pixelSize);
            auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.constData()),
                                                   static_cast<long>(encoded.size()));
            if (!image.get()) return std::nullopt;
            image->readMetadata();
            image->setExifData(data.exif);
            image->setIptcData(data.iptc);
            image->writeMetadata();
            Exiv2::BasicIo& io = image->io();
            if (io.open() != 0) return std::nullopt;
            // Copied once from exiv2's own buffer, not through a read buffer first: for a large
            // picture each copy of its encoded bytes counts.
            const long size = static_cast<long>(io.size());
            const Exiv2::byte* mapped = size > 0 ? io.mmap() : nullptr;
            std::optional<QByteArray> bytes;
            if (mapped) bytes = QByteArray(reinterpret_cast<const char*>(mapped), size);
            io.munmap();
            io.close();
            return bytes;
        } catch (...) {
            return std::nullopt;
        }
    }

    bool isHeif(const QString& path) override {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray head = file.read(64);
        if (head.size() < 12) return false;
        const auto type = heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()),
                                              static_cast<int>(head.size()));
        return type == heif_filetype_yes_supported || type == heif_filetype_maybe;
    }

    std::optional<QSize> heifSize(const QString& path) override {
        auto file = openHeif(path);
        if (!file) return std::nullopt;
        const QSize size(heif_image_handle_get_width(file->handle.get()), heif_image_handle_get_height(file->handle.get()));
        if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
        return size;
    }

    QImage decodeHeif(const QString& path, std::int64_t maxPixels) override {
        auto file = openHeif(path);
        if (!file) return {};
        heif_image_handle* handle = file->handle.get();
        const int w = heif_image_handle_get_width(handle);
        const int h = heif_image_handle_get_height(handle);
        if (w <= 0 || h <= 0 || std::int64_t(w) * h > maxPixels) return {};
        const bool alpha = heif_image_handle_has_alpha_channel(handle);
        heif_image* decoded = nullptr;
        if (heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
                    .code != heif_error_Ok ||
            !decoded)
            return {};
        HeifImage pixels(decoded);
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
        const int iw = heif_image_get_width(decoded, heif_channel_interleaved);
        const int ih = heif_image_get_height(decoded, heif_channel_interleaved);
        if (!plane || iw <= 0 || ih <= 0) return {};
        const QImage::Format format = !alpha ? QImage::Format_RGB888
                                      : heif_image_handle_is_premultiplied_alpha(handle)
                                          ? QImage::Format_RGBA8888_Premultiplied
                                          : QImage::Format_RGBA8888;
        QImage image(iw, ih, format);
        if (image.isNull()) return {};
        const qsizetype rowBytes = qsizetype(iw) * (alpha ? 4 : 3);
        for (int y = 0; y < ih; ++y) std::memcpy(image.scanLine(y), plane + qsizetype(y) * stride, rowBytes);
        if (heif_image_handle_get_color_profile_type(handle) == heif_color_profile_type_prof ||
            heif_image_handle_get_color_profile_type(handle) == heif_color_profile_type_rICC) {
            QByteArray icc(static_cast<qsizetype>(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
            if (!icc.isEmpty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok) {
                const QColorSpace space = QColorSpace::fromIccProfile(icc);
                if (space.isValid()) image.setColorSpace(space);
            }
        }
        return image;
    }

    QImage decodePng(const QString& path, std::int64_t maxPixels) override { return imagecodec::readPng(path, maxPixels); }
    QImage decodeTiff(const QString& path, std::int64_t maxPixels) override {
        return imagecodec::readTiff(path, maxPixels);
    }

    bool canEncodeHeic() override { return heif_have_encoder_for_format(heif_compression_HEVC) != 0; }

    std::optional<QByteArray> encodeHeic(QImage image, int quality, const QString& sourcePath,
                                         bool strip) override {
        if (image.isNull()) return std::nullopt;
        const bool alpha = image.hasAlphaChannel();
        image.convertTo(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        if (image.isNull()) return std::nullopt;
        const int w = image.width(), h = image.height();

        heif_image* raw = nullptr;
        if (heif_image_create(w, h, heif_colorspace_RGB, alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                              &raw)
                .code != heif_error_Ok)
            return std::nullopt;
        HeifImage pixels(raw);
        if (heif_image_add_plane(raw, heif_channel_interleaved, w, h, 8).code != heif_error_Ok) return std::nullopt;
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
        if (!plane) return std::nullopt;
        const qsizetype rowBytes = qsizetype(w) * (alpha ? 4 : 3);
        for (int y = 0; y < h; ++y) std::memcpy(plane + qsizetype(y) * stride, image.constScanLine(y), rowBytes);
        if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
            const QByteArray icc = image.colorSpace().iccProfile();
            if (!icc.isEmpty()) heif_image_set_raw_color_profile(raw, "prof", icc.constData(), size_t(icc.size()));
        }
        image = QImage();  // the plane holds the pixels now

        HeifContext context(heif_context_alloc());
        heif_encoder* rawEncoder = nullptr;
        if (!context ||
            heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok ||
            !rawEncoder)
            return std::nullopt;
        HeifEncoder encoder(rawEncoder);
        heif_encoder_set_lossy_quality(rawEncoder, std::clamp(quality, 0, 100));
        heif_encoder_set_logging_level(rawEncoder, 0);
        HeifEncodingOptions options(heif_encoding_options_alloc());
        heif_image_handle* rawHandle = nullptr;
        if (heif_context_encode_image(context.get(), raw, rawEncoder, options.get(), &rawHandle).code != heif_error_Ok ||
            !rawHandle)
            return std::nullopt;
        HeifHandle handle(rawHandle);

        if (!strip) {
            try {
                SourceMetadata data = readSource(sourcePath);
                if (!data.exif.empty()) {
                    prepareExif(data.exif, QSize(w, h));
                    Exiv2::Blob blob;
                    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data.exif);
                    if (!blob.empty())
                        heif_context_add_exif_metadata(context.get(), rawHandle, blob.data(), int(blob.size()));
                }
                if (!data.iptc.empty()) {
                    // HEIF has no place for IPTC records; they go in XMP, as the IPTC Core schema says.
                    Exiv2::XmpData xmp;
                    Exiv2::copyIptcToXmp(data.iptc, xmp);
                    std::string packet;
                    if (Exiv2::XmpParser::encode(packet, xmp) == 0 && !packet.empty())
                        heif_context_add_XMP_metadata(context.get(), rawHandle, packet.data(), int(packet.size()));
                }
            } catch (...) {
                // Metadata that cannot be carried over is left out; the picture itself is written.
            }
        }

        QByteArray bytes;
        heif_writer writer{};
        writer.writer_api_version = 1;
        writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
            static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
        };
        if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok || bytes.isEmpty())
            return std::nullopt;
        return bytes;
    }

    bool canEncodeWebp() override { return WebPGetEncoderVersion() > 0; }

    std::optional<QByteArray> encodeWebp(const std::uint8_t* pixels, int width, int height, int stride,
                                         WebPPixels order, float quality) override {
        // What WebPEncodeRGBA does, with the import the caller's byte order asks for: an opaque
        // picture comes without its alpha (the same file, and the library skips its alpha analysis).
        WebPConfig config;
        WebPPicture picture;
        if (!pixels || !WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, quality) || !WebPPictureInit(&picture))
            return std::nullopt;
        // cwebp's own settings at that quality; the library's second thread (its analysis and
        // alpha run beside the main pass) changes the time, not a byte of the file.
        config.thread_level = 1;
        picture.width = width;
        picture.height = height;
        bool imported = false;
        switch (order) {
        case WebPPixels::bgrx: imported = imagecodec::importOpaque(picture, pixels, stride, imagecodec::OpaqueOrder::bgrx); break;
        case WebPPixels::rgbx: imported = imagecodec::importOpaque(picture, pixels, stride, imagecodec::OpaqueOrder::rgbx); break;
        case WebPPixels::rgba: imported = WebPPictureImportRGBA(&picture, pixels, stride); break;
        }
        WebPMemoryWriter writer;
        WebPMemoryWriterInit(&writer);
        picture.writer = WebPMemoryWrite;
        picture.custom_ptr = &writer;
        const bool encoded = imported && WebPEncode(&config, &picture);
        WebPPictureFree(&picture);
        std::optional<QByteArray> bytes;
        if (encoded && writer.size > 0 && writer.mem)
            bytes = QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
        WebPMemoryWriterClear(&writer);
        return bytes;
    }
};

}  // namespace
}  // namespace velto

extern "C" __attribute__((visibility("default"))) velto::ImageCodecs* velto_image_codecs() {
    static velto::ModuleCodecs codecs;
    return &codecs;
}
