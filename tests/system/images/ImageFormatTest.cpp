#include "system/fileprocessing/ImageFormat.h"
#include "system/fileprocessing/ImageJobOptions.h"
#include "system/fileprocessing/ImageProcessorError.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(ImageFormat, CasesCarryTheirNamesExtensionsAndAbilities) {
    struct Row {
        ImageFormat format;
        const char* raw;
        const char* title;
        const char* extension;
        const char* type;
        bool quality;
        bool transparency;
    };
    const Row rows[] = {
        {ImageFormat::png, "png", "PNG", "png", "image/png", false, true},
        {ImageFormat::jpeg, "jpeg", "JPG", "jpg", "image/jpeg", true, false},
        {ImageFormat::heic, "heic", "HEIC", "heic", "image/heic", true, true},
        {ImageFormat::tiff, "tiff", "TIFF", "tiff", "image/tiff", false, true},
        {ImageFormat::webp, "webp", "WEBP", "webp", "image/webp", true, true},
    };
    ASSERT_EQ(std::size(rows), allImageFormats.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(allImageFormats[i], r.format);
        EXPECT_EQ(rawValue(r.format), r.raw);
        EXPECT_EQ(imageFormat(r.raw), r.format);
        EXPECT_EQ(title(r.format), r.title);
        EXPECT_EQ(fileExtension(r.format), r.extension);
        EXPECT_EQ(typeIdentifier(r.format), r.type);
        EXPECT_EQ(supportsQuality(r.format), r.quality) << r.raw;
        EXPECT_EQ(supportsTransparency(r.format), r.transparency) << r.raw;
    }
    EXPECT_EQ(imageFormat("JPEG"), std::nullopt);
    EXPECT_EQ(imageFormat("jpg"), std::nullopt);
}

TEST(ImageFormat, FormatFromTheNameIgnoresCase) {
    const std::pair<const char*, std::optional<ImageFormat>> cases[] = {
        {"/f/Photo.JPEG", ImageFormat::jpeg}, {"/f/photo.jpg", ImageFormat::jpeg}, {"/f/scan.TIF", ImageFormat::tiff},
        {"/f/img.heif", ImageFormat::heic},   {"/f/a.Png", ImageFormat::png},      {"/f/x.webp", ImageFormat::webp},
        {"/f/anim.gif", std::nullopt},        {"/f/noextension", std::nullopt},     {"/f/.png", std::nullopt},
        {"/f.d/file", std::nullopt},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(ImageFormats::from(path), format) << path;
}

TEST(ImageFormat, EveryFormatIsWritableHereInListOrder) {
    // Qt writes PNG, JPEG and TIFF (image formats plugins), libheif has x265, the image module's libwebp encodes.
    EXPECT_EQ(ImageFormats::writable(), (QList<ImageFormat>{ImageFormat::png, ImageFormat::jpeg, ImageFormat::heic,
                                                            ImageFormat::tiff, ImageFormat::webp}));
}

TEST(ImageJobOptions, AFreshRecordKeepsEverythingAndDoesNotCompress) {
    const ImageJobOptions options;
    EXPECT_EQ(options.format, std::nullopt);
    EXPECT_DOUBLE_EQ(options.quality, 0.8);
    EXPECT_EQ(options.resize, ImageJobOptions::Resize(ImageJobOptions::NoResize{}));
    EXPECT_FALSE(options.stripMetadata);
    EXPECT_EQ(options.destination, std::nullopt);
    EXPECT_FALSE(options.keepName);
    EXPECT_FALSE(options.compress);

    ImageJobOptions other = options;
    other.resize = ImageJobOptions::Percent{50};
    EXPECT_NE(other, options);
    other.resize = ImageJobOptions::Fit{100, 100, true};
    EXPECT_NE(other.resize, ImageJobOptions::Resize(ImageJobOptions::Fit{100, 100, false}));
}

TEST(ImageProcessorError, MessagesNameTheFileBetweenTypographicQuotes) {
    using E = ImageProcessorError;
    const std::pair<E, const char*> cases[] = {
        {E::unreadable("foto.png"), "Não foi possível ler a imagem “foto.png”."},
        {E::unsupportedFormat("HEIC"), "O formato HEIC não pode ser gravado neste computador."},
        {E::writeFailed("foto (otimizada).jpg"), "Não foi possível gravar “foto (otimizada).jpg”."},
        {E::writeFailed("imagem"), "Não foi possível gravar “imagem”."},
        {E::notSmaller("foto.jpg"), "“foto.jpg” já está no menor tamanho nesta qualidade; o original foi mantido."},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.description(), QString::fromUtf8(text));
        EXPECT_EQ(ImageJobError(error).description(), QString::fromUtf8(text));
    }
    EXPECT_EQ(ImageJobError(WebPEncodeError::failed).description(), "Não foi possível codificar a imagem em WebP.");
    EXPECT_TRUE(ImageJobError(ImageJobError::Cancelled{}).toJobError().kind == JobError::Kind::cancelled);
}
