// The file-manager ring's tools for one kind of file: which ring each selection gets, the
// conversion item's choices and reasons, the variants' names, and the jobs run on real files.

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/support/Clock.h"
#include "support/QtPrinters.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"
#include "system/fileprocessing/ImageFormat.h"
#include "ui/radial/FinderTypeActions.h"
#include "ui/radial/RadialCatalog.h"
#include "ui/radial/RadialListing.h"

#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Fixture {
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    ActivityCenter activity{std::nullopt, 7, clock};
    JobCenter jobs{activity, clock};
    test::RecordingCommands commands;
    RadialFileServices services{jobs, activity, commands, clock, nullptr};

    // Fires `item` and waits for its job's event.
    ActivityEvent run(const RadialItem& item) {
        QSignalSpy changed(&activity, &ActivityCenter::historyChanged);
        const qsizetype before = activity.history().size();
        EXPECT_TRUE(item.fire());
        for (int i = 0; i < 600 && activity.history().size() == before; ++i) changed.wait(100);
        EXPECT_GT(activity.history().size(), before);
        return activity.history().isEmpty() ? ActivityEvent{} : activity.history().first();
    }
};

QList<QUrl> files(std::initializer_list<const char*> names) {
    QList<QUrl> out;
    for (const char* name : names) out << QUrl::fromLocalFile(QStringLiteral("/casa/") + QString::fromUtf8(name));
    return out;
}

// The standard ring's eight items, named by their position.
std::vector<RadialItem> base() {
    std::vector<RadialItem> items;
    for (const char* id : {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"}) {
        RadialItem i;
        i.id = QString::fromLatin1(id);
        items.push_back(i);
    }
    return items;
}

std::vector<QString> ids(const std::vector<RadialItem>& items) {
    std::vector<QString> out;
    for (const RadialItem& i : items) out.push_back(i.id);
    return out;
}

const RadialItem& child(const RadialItem& item, const char* id) {
    for (const RadialItem& c : item.children)
        if (c.id == QString::fromUtf8(id)) return c;
    ADD_FAILURE() << "no child " << id;
    static const RadialItem none;
    return none;
}

// A noisy picture, which a lossy format makes much smaller.
QString noise(const test::ScratchDir& dir, const char* name) {
    QImage image(240, 180, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
    const QString path = dir.file(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

}  // namespace

TEST(FinderTypeActions, EachSelectionOfOneKindGetsItsRing) {
    Fixture f;
    using Ids = std::vector<QString>;
    struct Case {
        const char* name;
        QList<QUrl> selection;
        std::optional<Ids> ids;
    };
    const Case cases[] = {
        {"one PDF", files({"a.pdf"}), Ids{"s0", "pdf.compress", "pdf.convert", "pdf.images", "s3", "s4", "s6", "f.more"}},
        {"two PDFs, one in capitals", files({"a.pdf", "Relatório.PDF"}),
         Ids{"s0", "pdf.compress", "pdf.convert", "pdf.merge", "s3", "s4", "s6", "f.more"}},
        {"PNG and JPEG", files({"a.png", "b.jpeg"}), Ids{"s0", "img.compress", "convert", "img.pdf", "s3", "s4", "s6", "f.more"}},
        {"videos", files({"a.mp4", "b.mov"}), Ids{"s0", "vid.convert", "s2", "s3", "s4", "s6", "s7", "f.more"}},
        {"a PDF and a picture", files({"a.pdf", "b.png"}), std::nullopt},
        {"a folder", files({"Pasta"}), std::nullopt},
        {"a document", files({"carta.odt"}), std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ring = FinderTypeActions::items(c.selection, f.services, base());
        ASSERT_EQ(ring.has_value(), c.ids.has_value());
        if (ring) EXPECT_EQ(ids(*ring), *c.ids);
    }
    const auto two = FinderTypeActions::items(files({"a.pdf", "b.pdf"}), f.services, base());
    EXPECT_EQ((*two)[3].hint, "Combinar 2 PDFs em um");
    EXPECT_EQ((*two)[1].hint, "Comprimir 2 PDFs");
    EXPECT_EQ(FinderTypeActions::items(files({"Relatório.pdf"}), f.services, base())->at(2).hint,
              "Converter Relatório.pdf");
    // "Mais ações" hands the files to the notch.
    EXPECT_TRUE(two->back().fire());
    EXPECT_EQ(f.commands.calls(), std::vector<QString>{"files 2"});
}

TEST(FinderTypeActions, VariantsCarryTheirBadgesAndHints) {
    Fixture f;
    const auto pdf = *FinderTypeActions::items(files({"a.pdf"}), f.services, base());
    struct Case {
        const RadialItem& item;
        const char* id;
        const char* badge;
        const char* hint;
    };
    const auto images = *FinderTypeActions::items(files({"a.png"}), f.services, base());
    const auto videos = *FinderTypeActions::items(files({"a.mp4"}), f.services, base());
    const Case cases[] = {
        {pdf[1], "pdf.compress.light", "LEV", "Compressão leve"},
        {pdf[1], "pdf.compress.maximum", "MÁX", "Compressão máxima"},
        {pdf[2], "pdf.convert.docx", "WORD", "Converter para Word"},
        {pdf[2], "pdf.convert.txt", "Texto", "Converter para Texto"},
        {images[1], "img.compress.Média", "MÉD", "Compressão média (70%)"},
        {images[1], "img.compress.Leve", "LEV", "Compressão leve (85%)"},
        {videos[1], "vid.h264_720", "720", "H.264 720p"},
        {videos[1], "vid.small", "MIN", "Compacto (qualidade média)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const RadialItem& v = child(c.item, c.id);
        EXPECT_EQ(v.badge, QString::fromUtf8(c.badge));
        EXPECT_EQ(v.hint, QString::fromUtf8(c.hint));
        EXPECT_TRUE(v.isEnabled && v.perform);
    }
    EXPECT_EQ(pdf[1].children.size(), 4u);
    EXPECT_EQ(pdf[2].children.size(), 6u);
    EXPECT_EQ(videos[1].children.size(), 4u);
}

TEST(FinderTypeActions, TheConvertItemOffersOtherFormatsOrSaysWhyNot) {
    Fixture f;
    const auto writable = ImageFormats::writable();
    struct Case {
        const char* name;
        QList<QUrl> selection;
        bool loading;
        QString reason;  // empty: enabled
        QString hint;
        int children;
        bool offersPNG;
    };
    const int all = int(writable.size());
    const Case cases[] = {
        {"still reading", {}, true, radial_texts::readingSelection, {}, 0, false},
        {"nothing selected", {}, false, radial_texts::selectImages, {}, 0, false},
        {"a PDF and a picture", files({"a.pdf", "b.png"}), false, "Converter funciona com imagens", {}, 0, false},
        {"two PNGs", files({"a.png", "B.PNG"}), false, {}, "Converter 2 imagens", all - 1, false},
        {"PNG and JPEG", files({"a.png", "b.jpg"}), false, {}, "Converter 2 imagens", all, true},
        // "jpeg" is not the JPEG format's extension "jpg": converting to JPEG stays on offer.
        {"one .jpeg", files({"foto.jpeg"}), false, {}, "Converter foto.jpeg", all, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RadialItem item = RadialCatalog::convertItem(f.services, c.selection, c.loading);
        EXPECT_EQ(item.id, "convert");
        EXPECT_EQ(item.isEnabled, c.reason.isEmpty());
        if (!c.reason.isEmpty()) EXPECT_EQ(item.disabledReason, c.reason);
        else EXPECT_EQ(item.hint, c.hint);
        EXPECT_EQ(int(item.children.size()), c.children);
        const bool png = std::any_of(item.children.begin(), item.children.end(),
                                     [](const RadialItem& i) { return i.id == QLatin1String("convert.png"); });
        EXPECT_EQ(png, c.offersPNG);
        EXPECT_FALSE(item.perform);
    }
    const RadialItem two = RadialCatalog::convertItem(f.services, files({"a.png", "b.png"}), false);
    EXPECT_EQ(child(two, "convert.jpeg").hint, "Converter 2 para JPG");
    EXPECT_EQ(child(two, "convert.jpeg").badge, "JPG");
}

TEST(FinderTypeActions, ImageJobsNameTheirOutputs) {
    Fixture f;
    test::ScratchDir dir;
    const QList<QUrl> three{QUrl::fromLocalFile(noise(dir, "a.png")), QUrl::fromLocalFile(noise(dir, "b.png")),
                            QUrl::fromLocalFile(noise(dir, "c.png"))};

    const RadialItem one = RadialCatalog::convertItem(f.services, three.mid(0, 1), false);
    ActivityEvent done = f.run(child(one, "convert.jpeg"));
    EXPECT_EQ(done.title, "Convertida para JPG");
    EXPECT_EQ(done.detail, "a.jpg");
    EXPECT_EQ(done.source, "radial");
    EXPECT_TRUE(QFileInfo::exists(dir.file("a.jpg")));

    const auto images = *FinderTypeActions::items(three, f.services, base());
    done = f.run(child(images[1], "img.compress.Forte"));
    EXPECT_EQ(done.title, "3 imagens comprimidas");
    EXPECT_FALSE(done.detail);
    ASSERT_TRUE(done.fileURLs);
    EXPECT_EQ(done.fileURLs->size(), 3);

    done = f.run(images[3]);
    EXPECT_EQ(done.title, "PDF criado");
    EXPECT_TRUE(QFileInfo::exists(dir.file(done.detail.value_or(QStringLiteral("-")))));
    // The sources stay.
    for (const QUrl& url : three) EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
}

// The radial conversion's result names the video and what it lacks of its source.
TEST(FinderTypeActions, AVideoConversionSaysWhatTheOutputLeftOut) {
    Fixture f;
    test::ScratchDir dir;
    const QString clip = dir.file("aula.mp4");
    const QString subtitled = dir.file("aula.mkv");
    test::writeAll(dir.file("aula.srt"), "1\n00:00:00,000 --> 00:00:00,400\nOlá\n");
    test::runTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=0.5",
                             "-pix_fmt", "yuv420p", clip});
    test::runTool("ffmpeg", {"-v", "error", "-i", clip, "-i", dir.file("aula.srt"), "-map", "0", "-map", "1", "-c:v",
                             "copy", "-c:s", "srt", subtitled});
    const auto ring = *FinderTypeActions::items({QUrl::fromLocalFile(subtitled)}, f.services, base());
    const ActivityEvent done = f.run(child(ring[1], "vid.small"));
    EXPECT_EQ(done.title, "Vídeo convertido");
    EXPECT_EQ(done.detail, "aula (convertido).mp4 · legendas não incluídas");
}

TEST(FinderTypeActions, WithoutARecognizerOnlyPagesThatNeedReadingFail) {
    Fixture f;
    test::ScratchDir dir;
    const QString text = dir.file("texto.pdf");
    {
        QPdfWriter writer(text);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Contrato"));
    }
    const QString picture = dir.file("figura.pdf");
    {
        QPdfWriter writer(picture);
        QPainter painter(&writer);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        painter.drawImage(QRectF(0, 0, 2000, 1500), image);
    }
    struct Case {
        const char* name;
        QString pdf;
        const char* variant;
        const char* title;
    };
    const Case cases[] = {
        {"text that the page carries", text, "pdf.convert.txt", "Convertido para Texto"},
        {"a page that needs reading", picture, "pdf.convert.txt", "Convertendo para Texto: falhou"},
        {"page pictures need no reading", picture, "pdf.convert.png", "Convertido para PNG"},
    };
    for (const Case& c : cases) {
        const auto ring = *FinderTypeActions::items({QUrl::fromLocalFile(c.pdf)}, f.services, base());
        const ActivityEvent done = f.run(child(ring[2], c.variant));
        EXPECT_EQ(done.title, QString::fromUtf8(c.title)) << c.name << ": " << done.detail.value_or("").toStdString();
    }
}
