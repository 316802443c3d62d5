#include "app/selfcheck/CompressProbe.h"
#include "support/ObeyFilePermissions.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstring>

using namespace velto::test;

namespace {

// A grainy colour picture, which every compression shrinks.
QImage photo(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random{7};
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int g = int(random.bounded(30));
            image.setPixel(x, y, qRgb(int(120 + 100 * std::sin(x / 90.0)) + g / 3, int(120 + 100 * std::cos(y / 70.0)),
                                      int(100 + 80 * std::sin((x + y) / 150.0)) + g / 2));
        }
    return image;
}

void picturePdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const QImage picture = photo(QSize(2000, 1400));
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.drawImage(QRectF(40, 40, 500, 350), picture);
        painter.drawText(QPointF(40, 420), QStringLiteral("Página %1").arg(i + 1));
    }
}

// Runs the application headless; its exit status, -1 when it did not end in time.
int runVelto(const QStringList& arguments, const QString& tmp) {
    QProcess velto;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", tmp);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    velto.setProcessEnvironment(environment);
    velto.start(veltoBinary(), arguments);
    if (!velto.waitForFinished(120000)) {
        velto.kill();
        return -1;
    }
    return velto.exitStatus() == QProcess::NormalExit ? velto.exitCode() : -1;
}

class CompressProbe : public ::testing::Test {
protected:
    ScratchDir dir;
    QString file(const QString& name) const { return dir.file(name); }
    QString tmp() {
        QDir(dir.path()).mkpath("tmp");
        return file("tmp");
    }
};

TEST_F(CompressProbe, ReportsEveryLevelOfAPdfAndTheImageLeavingPicturesAndTouchingNothing) {
    picturePdf(file("a.pdf"), 2);
    ASSERT_TRUE(photo(QSize(900, 600)).save(file("b.png")));
    const QByteArray pdfBytes = readAll(file("a.pdf")), pngBytes = readAll(file("b.png"));

    ASSERT_EQ(runVelto({"--probe-compress", file("r.txt"), file("a.pdf"), file("b.png")}, tmp()), 0);
    const QByteArray report = readAll(file("r.txt"));
    ASSERT_FALSE(report.isEmpty());
    EXPECT_FALSE(report.endsWith('\n'));
    const QStringList lines = QString::fromUtf8(report).split('\n');
    ASSERT_EQ(lines.size(), 8) << report.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("== a.pdf (%1 bytes)").arg(pdfBytes.size()));
    const QStringList titles{"Leve", "Equilibrada", "Forte", "Máxima"};
    for (int i = 0; i < 4; ++i) {
        const auto match = QRegularExpression("^  pdf " + titles[i] + ": (\\d+) → (\\d+)$").match(lines[1 + i]);
        ASSERT_TRUE(match.hasMatch()) << lines[1 + i].toStdString();
        EXPECT_EQ(match.captured(1).toLongLong(), pdfBytes.size());
        EXPECT_LT(match.captured(2).toLongLong(), pdfBytes.size());
    }
    EXPECT_EQ(lines[5], QStringLiteral("  páginas 2 → 2"));
    EXPECT_EQ(lines[6], QStringLiteral("== b.png (%1 bytes)").arg(pngBytes.size()));
    EXPECT_TRUE(QRegularExpression("^  img: b \\(otimizada\\)\\.\\w+ \\d+$").match(lines[7]).hasMatch()) << lines[7].toStdString();

    for (const char* name : {"pdf-antes.png", "pdf-depois.png"}) {
        const QSize size = QImageReader(file(name)).size();
        EXPECT_EQ(std::max(size.width(), size.height()), 700) << name;
        EXPECT_NEAR(double(size.width()) / size.height(), 595.0 / 842, 0.01) << name;
    }
    EXPECT_EQ(readAll(file("a.pdf")), pdfBytes);
    EXPECT_EQ(readAll(file("b.png")), pngBytes);
    EXPECT_EQ(QDir(file("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(CompressProbe, OneNameTwiceFailsTheSecondCopyAndTheOthersStillRun) {
    QDir(dir.path()).mkdir("outra");
    writeAll(file("notas.txt"), "texto simples");
    writeAll(file("outra/notas.txt"), "outro texto");
    ASSERT_EQ(runVelto({"--probe-compress", file("r.txt"), file("notas.txt"), file("outra/notas.txt")}, tmp()), 0);
    const QStringList lines = QString::fromUtf8(readAll(file("r.txt"))).split('\n');
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("== notas.txt (13 bytes)"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("  img ERRO "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("cópia falhou: "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("notas.txt")));
    EXPECT_EQ(QDir(file("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The work folder is a WorkFolder: a temporary directory where it cannot be made fails the check
// with the file system's message before anything is copied, and no report is written.
TEST_F(CompressProbe, ATemporaryFolderThatRefusesTheWorkFolderFailsWithItsMessage) {
    picturePdf(file("a.pdf"), 1);
    const QByteArray pdfBytes = readAll(file("a.pdf"));
    QDir(dir.path()).mkpath("fechada");
    QFile::setPermissions(file("fechada"), QFile::ReadOwner | QFile::ExeOwner);
    writeAll(file("arquivo"), "não é pasta");
    const struct {
        const char* tmp;
        int code;
    } cases[] = {{"fechada", EACCES}, {"arquivo/tmp", ENOTDIR}};
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray saved = qgetenv("TMPDIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmp);
        qputenv("TMPDIR", file(c.tmp).toUtf8());
        {
            ObeyFilePermissions obey;
            const auto lines = velto::CompressProbe::lines({file("a.pdf")}, dir.path());
            ASSERT_FALSE(lines);
            EXPECT_TRUE(lines.error().endsWith(QString::fromLocal8Bit(std::strerror(c.code)))) << lines.error().toStdString();
            EXPECT_EQ(velto::CompressProbe::run(file("r.txt"), {file("a.pdf")}), 1);
        }
        EXPECT_FALSE(QFileInfo::exists(file("r.txt")));
    }
    if (wasSet) qputenv("TMPDIR", saved);
    else qunsetenv("TMPDIR");
    EXPECT_EQ(readAll(file("a.pdf")), pdfBytes);
    EXPECT_EQ(QDir(file("fechada")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(CompressProbe, AReportInAMissingFolderFailsAndWritesNothing) {
    picturePdf(file("a.pdf"), 1);
    EXPECT_EQ(runVelto({"--probe-compress", file("falta/r.txt"), file("a.pdf")}, tmp()), 1);
    EXPECT_FALSE(QFileInfo::exists(file("falta")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"a.pdf", "tmp"}));
    EXPECT_EQ(QDir(file("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

}  // namespace
