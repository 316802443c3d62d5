#include "ui/modules/captures/CapturesListing.h"

#include "core/files/FileLooks.h"
#include "support/OddFiles.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace velto;


namespace {
// What "Abrir" decides, as the card does: the file looks first, then the first bytes.
capture_card::OpenAction openAction(const QString& path) {
    if (const auto decided = capture_card::openActionByLook(FileLooks::shared().look(path))) return *decided;
    return capture_card::openActionByContent(path);
}
}  // namespace

TEST(CapturesListing, WidthsFollowTheWholeListAndTheRowShares) {
    for (const auto& [count, width] : std::vector<std::pair<int, double>>{{0, 600}, {3, 600}, {4, 624}, {10, 1572}}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(capturesContentWidth(count), width);
    }
    struct Case {
        int cards;
        double row;
        int width;
        bool fades;
    };
    for (const Case& c : std::vector<Case>{{1, 600, 380, false},
                                           {2, 600, 296, false},
                                           {2, 601, 296, false},
                                           {5, 600, 150, true},
                                           {0, 600, 150, false},
                                           {3, 0, 150, true}}) {
        SCOPED_TRACE(QString("%1 in %2").arg(c.cards).arg(c.row).toStdString());
        EXPECT_EQ(captureCardWidth(c.row, c.cards), c.width);
        EXPECT_EQ(captureRowFades(c.row, c.cards), c.fades);
    }
    EXPECT_EQ(capturesMessageTitle(0, 0), "Nenhuma captura ainda");
    EXPECT_EQ(capturesMessageTitle(4, 0), "Nada encontrado");
    EXPECT_EQ(capturesMessageTitle(4, 1), std::nullopt);
}

TEST(CaptureCardListing, CaptionHelpAndMenuByKind) {
    CaptureItem shot(CaptureItem::Kind::screenshot, "/tmp/Captura 2025-03-04 às 10.20.30.png", QDateTime());
    EXPECT_EQ(capture_card::help(shot), "Captura 2025-03-04 às 10.20.30.png");
    shot.recognizedText = QString(1000, QChar(u'á'));
    EXPECT_EQ(capture_card::help(shot), QString(300, QChar(u'á')));
    shot.recognizedText = QString();  // recognised, nothing found
    EXPECT_EQ(capture_card::help(shot), "");
    EXPECT_EQ(capture_card::durationText(shot), std::nullopt);

    CaptureItem movie(CaptureItem::Kind::recording, "/tmp/Gravação.mp4", QDateTime(), 61);
    for (const auto& [seconds, text] : std::vector<std::pair<double, QString>>{
             {59.2, "· 1:00"}, {61, "· 1:01"}, {3599.5, "· 1:00:00"}, {3725, "· 1:02:05"}}) {
        movie.duration = seconds;
        EXPECT_EQ(capture_card::durationText(movie), text);
    }
    const QDateTime when(QDate(2025, 3, 4), QTime(10, 20, 30));
    const QString date = capture_card::dateText(when, QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_TRUE(date.startsWith("4 ")) << date.toStdString();
    EXPECT_TRUE(date.contains("mar")) << date.toStdString();
    EXPECT_TRUE(date.endsWith("10:20")) << date.toStdString();
    EXPECT_FALSE(date.contains("2025"));

    auto labels = [](CaptureItem::Kind kind) {
        QStringList out;
        for (capture_card::Action a : capture_card::menu(kind))
            out << (a == capture_card::Action::separator ? QString("—") : capture_card::label(a));
        return out;
    };
    EXPECT_EQ(labels(CaptureItem::Kind::screenshot),
              (QStringList{"Abrir", "Mostrar no gerenciador de arquivos", "Copiar imagem", "Editar…", "Extrair texto",
                           "Guardar na prateleira", "—", "Remover da lista", "Mover para o Lixo"}));
    EXPECT_EQ(labels(CaptureItem::Kind::recording),
              (QStringList{"Abrir", "Mostrar no gerenciador de arquivos", "Editar no Estúdio…",
                           "Guardar na prateleira", "—", "Remover da lista", "Mover para o Lixo"}));
}

TEST(CaptureCardListing, OnlyAnExistingRegularPictureOrVideoOpens) {
    test::ScratchDir dir;
    QImage(8, 8, QImage::Format_RGB32).save(dir.file("shot.png"), "PNG");
    QFile text(dir.file("notes.png"));  // named like a picture, holding text
    text.open(QIODevice::WriteOnly);
    text.write("#!/bin/sh\necho hi\n");
    text.close();
    QDir().mkpath(dir.file("folder.png"));
    QFile::link(dir.file("shot.png"), dir.file("link.png"));
    using capture_card::OpenAction;
    struct Case {
        const char* name;
        OpenAction action;
    };
    for (const Case& c : std::vector<Case>{{"shot.png", OpenAction::open},
                                           {"notes.png", OpenAction::reveal},
                                           {"folder.png", OpenAction::reveal},
                                           {"link.png", OpenAction::reveal},
                                           {"gone.png", OpenAction::none}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openAction(dir.file(c.name)), c.action);
    }
}

// A named pipe among the captures is revealed at once, also one put at a picture's name between
// the look and the read of its first bytes: nothing waits for a writer.
TEST(CaptureCardListing, APipeAmongTheCapturesIsNeverWaitedOn) {
    test::ScratchDir dir;
    const QString pipe = dir.file("canal.png");
    test::makeOddFile(test::OddFile::pipe, pipe, 0);
    auto action = capture_card::OpenAction::open;
    EXPECT_TRUE(test::finishesBeside(pipe, [&] { action = openAction(pipe); }));
    EXPECT_EQ(action, capture_card::OpenAction::reveal);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    test::SwappedPath swapped(dir.file("tela.png"), png, test::SwappedPath::Entry::itself);
    int opened = 0;
    EXPECT_TRUE(swapped.finishes([&] { opened += openAction(swapped.path()) == capture_card::OpenAction::open; }, 300));
    EXPECT_GT(opened, 0);
}

TEST(CapturesListing, TheStopButtonReadsTheRecordedTimeInWholeSeconds) {
    EXPECT_EQ(recordingStopTitle(0), "Parar · 0:00");
    EXPECT_EQ(recordingStopTitle(0.2), "Parar · 0:01");
    EXPECT_EQ(recordingStopTitle(75), "Parar · 1:15");
    EXPECT_EQ(recordingStopTitle(3725), "Parar · 1:02:05");
}
