#include "ui/modules/captures/CaptureCardActions.h"

#include "CapturesFixture.h"
#include "support/DeadMount.h"
#include "support/HelperFileLooks.h"

#include <QSignalSpy>
#include <QTest>


#include <gtest/gtest.h>

using namespace velto;

namespace {

bool waitFor(QSignalSpy& spy) { return spy.count() > 0 || spy.wait(10000); }

}  // namespace

TEST(CaptureCardActions, CopyPutsThePictureOnTheClipboardAsAToastOnly) {
    test::CapturesFixture f;
    CaptureCardActions& actions = f.actions;
    const CaptureItem item = f.shot("a.png", Qt::magenta);
    QSignalSpy ended(&actions, &CaptureCardActions::copyEnded);
    actions.copy(item);
    ASSERT_TRUE(waitFor(ended));
    const QImage copied = QImage::fromData(f.pasteboard.data("image/png"));
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(64, 40));
    EXPECT_EQ(QColor(copied.pixel(3, 3)), QColor(Qt::magenta));
    ASSERT_TRUE(f.activity.feedback());
    EXPECT_EQ(f.activity.feedback()->title, "Captura copiada");
    EXPECT_EQ(f.activity.feedback()->source, "captures");
    EXPECT_TRUE(f.activity.history().isEmpty());
}

TEST(CaptureCardActions, CopyOfAGoneOrHugePictureDoesNothing) {
    test::CapturesFixture f;
    CaptureCardActions& actions = f.actions;
    const CaptureItem gone = f.shot("gone.png");
    QFile::remove(gone.path);
    const CaptureItem huge = f.listed("huge.png", test::hugeDeclaredPng());
    for (const CaptureItem& item : {gone, huge}) {
        SCOPED_TRACE(item.fileName().toStdString());
        QSignalSpy ended(&actions, &CaptureCardActions::copyEnded);
        actions.copy(item);
        ASSERT_TRUE(waitFor(ended));
        EXPECT_EQ(f.pasteboard.changeCount(), 0u);
        EXPECT_FALSE(f.activity.feedback());
    }
}

TEST(CaptureCardActions, RecognitionStoresCopiesAndReports) {
    struct Case {
        const char* name;
        std::optional<QString> answer;  // none: the recogniser fails
        bool huge = false;
        bool removedMeanwhile = false;
        std::optional<QString> stored;
        QString title;
        std::optional<QString> detail;
        std::optional<QString> copied;
    };
    const QString text42 = QString("Relatório de ação: 42 caracteres ao todo!.").left(42);
    ASSERT_EQ(text42.size(), 42);
    const std::vector<Case> cases{
        {"text", text42, false, false, text42, "Texto copiado", QString("42 caracteres reconhecidos"), text42},
        {"blank", QString(), false, false, QString(), "Nenhum texto encontrado", std::nullopt, std::nullopt},
        {"failure", std::nullopt, false, false, std::nullopt, "OCR falhou", QString("motor parado"), std::nullopt},
        {"a 100000² picture", text42, true, false, std::nullopt, "OCR falhou", std::nullopt, std::nullopt},
        {"removed meanwhile", text42, false, true, std::nullopt, "Texto copiado", QString("42 caracteres reconhecidos"),
         text42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CapturesFixture f;
        f.answer = [&c](const QImage&) -> std::expected<QString, TextRecognitionError> {
            if (!c.answer) return std::unexpected(TextRecognitionError{"motor parado"});
            return *c.answer;
        };
        CaptureCardActions& actions = f.actions;
        const CaptureItem item = c.huge ? f.listed("huge.png", test::hugeDeclaredPng()) : f.shot("a.png");
        QSignalSpy ended(&actions, &CaptureCardActions::recognitionEnded);
        actions.recognize(item);
        if (c.removedMeanwhile) ASSERT_TRUE(f.captures.remove(item.id, false));
        ASSERT_TRUE(waitFor(ended));
        if (!c.removedMeanwhile) {
            ASSERT_EQ(f.captures.items().size(), 1);
            EXPECT_EQ(f.captures.items().front().recognizedText, c.stored);
        } else {
            EXPECT_TRUE(f.captures.items().isEmpty());
        }
        ASSERT_EQ(f.activity.history().size(), 1);
        const ActivityEvent& event = f.activity.history().front();
        EXPECT_EQ(event.title, c.title);
        EXPECT_EQ(event.source, "ocr");
        if (c.detail) EXPECT_EQ(event.detail, c.detail);
        if (c.huge) EXPECT_TRUE(event.detail && event.detail->contains("huge.png"));
        EXPECT_EQ(f.pasteboard.text(), c.copied);
    }
}

TEST(CaptureCardActions, RemovingKeepsTheEntryWhenTheTrashFailsAndTheFileStays) {
    test::CapturesFixture f;
    CaptureCardActions& actions = f.actions;
    const CaptureItem kept = f.shot("kept.png");
    const CaptureItem refused = f.shot("refused.png");
    const CaptureItem trashed = f.shot("trashed.png");
    const CaptureItem gone = f.shot("gone.png");
    f.workspace.refuseTrash.insert(refused.path);
    f.workspace.refuseTrash.insert(gone.path);
    QFile::remove(gone.path);

    const auto remove = [&](const CaptureItem& item, bool trash) {
        QSignalSpy ended(&actions, &CaptureCardActions::removeEnded);
        actions.remove(item, trash);
        return waitFor(ended);
    };
    ASSERT_TRUE(remove(kept, false));
    EXPECT_TRUE(QFile::exists(kept.path));
    ASSERT_TRUE(remove(trashed, true));
    EXPECT_FALSE(QFile::exists(trashed.path));
    ASSERT_TRUE(remove(gone, true));  // already gone: leaves quietly
    EXPECT_TRUE(f.activity.history().isEmpty());
    ASSERT_TRUE(remove(refused, true));
    ASSERT_EQ(f.captures.items().size(), 1);
    EXPECT_EQ(f.captures.items().front().id, refused.id);
    EXPECT_TRUE(QFile::exists(refused.path));
    ASSERT_EQ(f.activity.history().size(), 1);
    EXPECT_EQ(f.activity.history().front().title, "Não foi possível mover para o Lixo");
    EXPECT_EQ(f.activity.history().front().detail, "Lixo indisponível");
    EXPECT_EQ(f.activity.history().front().source, "captures");
}

// A capture on a share that stopped answering: the Trash and the look after its refusal wait
// on a worker, and the list keeps working meanwhile.
TEST(CaptureCardActions, TrashingACaptureOnAShareThatStopsAnsweringNeverWaitsOnIt) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::CapturesFixture f;
    test::DeadMount share(f.dir.file("Rede"));
    ASSERT_TRUE(share.mounted());
    const CaptureItem far(CaptureItem::Kind::screenshot, share.folder() + "/tela.png", f.clock.now());
    f.captures.add(far);
    f.workspace.refuseTrash.insert(far.path);
    QSignalSpy ended(&f.actions, &CaptureCardActions::removeEnded);
    EXPECT_TRUE(share.returnsByItself([&] { f.actions.remove(far, true); })) << "the main thread waited on the share";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !share.asked().isEmpty(); }, 10000));
    const CaptureItem near = f.shot("perto.png");
    EXPECT_EQ(f.captures.items().size(), 2);
    EXPECT_EQ(ended.count(), 0);
    share.failFromAnyThread();
    ASSERT_TRUE(waitFor(ended));
    EXPECT_EQ(f.captures.items().front().id, near.id);
}

TEST(CaptureCardActions, OpenRevealShelveStudioAndEditor) {
    test::CapturesFixture f;
    CaptureCardActions& actions = f.actions;
    const CaptureItem shot = f.shot("a.png");
    const CaptureItem fake = f.listed("fake.png", "not a picture at all");
    QSignalSpy opened(&actions, &CaptureCardActions::openEnded);
    actions.open(shot);
    actions.open(fake);  // revealed, never handed to an application
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 2; }, 10000));
    ASSERT_EQ(f.workspace.opened.size(), 1u);
    EXPECT_EQ(f.workspace.opened.front(), shot.url());
    ASSERT_EQ(f.workspace.revealed.size(), 1u);
    EXPECT_EQ(f.workspace.revealed.front(), QList<QUrl>{fake.url()});
    actions.reveal(shot);
    EXPECT_EQ(f.workspace.revealed.back(), QList<QUrl>{shot.url()});

    actions.shelve(shot);
    ASSERT_EQ(f.shelf.items().size(), 1);
    ASSERT_TRUE(f.shelf.items().front().file());
    EXPECT_EQ(f.shelf.items().front().file()->path, shot.path);
    EXPECT_TRUE(f.shelf.items().front().isFile(ShelfItemStorage::reference));

    actions.openInStudio(shot);
    EXPECT_EQ(f.calls.back(), "studio " + shot.path);

    EXPECT_FALSE(actions.canAnnotate());
    QList<QUrl> edited;
    f.commands.annotator = [&](const QUrl& url) { edited << url; };
    EXPECT_TRUE(actions.canAnnotate());
    actions.annotate(shot);
    EXPECT_EQ(edited, QList<QUrl>{shot.url()});
}

// A capture on a share that stopped answering: "Abrir" asks the process's file looks, whose helper
// process is the one left waiting on the share, never the main thread; the card then does nothing
// with a file whose place does not answer, and says it is done.
TEST(CaptureCardActions, OpeningACaptureOnAShareThatStopsAnsweringNeverWaitsOnIt) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::HelperFileLooks looks;
    ASSERT_TRUE(looks.available());
    test::CapturesFixture f;
    CaptureCardActions& actions = f.actions;
    QSignalSpy opened(&actions, &CaptureCardActions::openEnded);
    test::DeadMount share(f.dir.file("Rede"));
    ASSERT_TRUE(share.mounted());
    const CaptureItem item(CaptureItem::Kind::screenshot, share.folder() + "/tela.png", f.clock.now());
    // Not answered yet: only revealed, at once. Should the look run on this thread, only the
    // share's end lets it return.
    EXPECT_TRUE(share.returnsByItself([&] { actions.open(item); })) << "the main thread waited on the share";
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(f.workspace.revealed.size(), 1u);
    // Once the looks say the place does not answer, the capture is left alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FileLooks::shared().look(item.path).unanswered(); }, 10000));
    EXPECT_EQ(share.asked(), "/tela.png");
    actions.open(item);
    EXPECT_EQ(opened.count(), 2);
    EXPECT_EQ(f.workspace.revealed.size(), 1u);
    EXPECT_TRUE(f.workspace.opened.empty());
}
