// A 6000×4000 JPEG taken from the clipboard into the history (read, decoded upright and scaled to
// 2400 × 1600, PNG-encoded, hashed, written sealed into the images folder) beside what a user
// would run instead: `convert -resize 2400x2400> x.png` and `sha256sum x.png`.
// Usage: bench_clipboard <scratch folder>

#include "core/clipboard/ClipImageWriter.h"
#include "core/persistence/DataCipher.h"
#include "system/clipboard/ClipboardCapture.h"

#include "../BenchPictures.h"
#include "../BenchTiming.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace velto;
using namespace velto::bench;

namespace {

// The clipboard's owner, offering the JPEG's bytes.
class OfferedJpeg : public Pasteboard::Reader {
public:
    explicit OfferedJpeg(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    std::optional<QStringList> types() override { return QStringList{"TARGETS", "image/jpeg"}; }
    std::optional<Data> data(const QString& type, qint64 limit) override {
        if (type != "image/jpeg") return std::nullopt;
        if (m_bytes.size() > limit) return Data{m_bytes.left(limit), false};
        return Data{m_bytes, true};
    }

private:
    QByteArray m_bytes;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_clipboard <scratch folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString source = dir.filePath("foto.jpg");
    photo(6000, 4000).save(source, "jpeg", 92);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return 1;
    const QByteArray jpeg = in.readAll();

    const QString images = dir.filePath("images");
    QDir().mkpath(images);
    auto cipher = DataCipher::create(*DataCipher::generateKeyData());
    if (!cipher) return 1;
    const ClipImageWriter writer(images, ProtectedFile(*cipher), nullptr);
    const QString theirs = dir.filePath("x.png");

    std::optional<ClipboardCapture::Found> found;
    auto ours = [&] {
        OfferedJpeg reader(jpeg);
        found = ClipboardCapture::read(reader, writer, {});
        if (!found || found->kind != ClipKind::image) {
            std::fprintf(stderr, "the picture was not taken into the history\n");
            std::exit(1);
        }
    };
    ours();  // loads the codec modules once, as a running application has
    const auto [a, b] = medians(
        5, ours,
        [&] {
            runTool("convert", {source, "-resize", "2400x2400>", theirs});
            runTool("sha256sum", {theirs});
        },
        [&] {
            for (const QString& f : QDir(images).entryList(QDir::Files)) QFile::remove(images + "/" + f);
        });
    const qint64 ourSize = QFileInfo(images + "/" + *found->imageFile).size();
    report("6000x4000 JPEG into the history", a, b, "convert -resize 2400x2400> + sha256sum", 1.0, ourSize,
           QFileInfo(theirs).size());
    std::printf("kept at %dx%d\n", found->imageSize->width(), found->imageSize->height());
    return 0;
}
