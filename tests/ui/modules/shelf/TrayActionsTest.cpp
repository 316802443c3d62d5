// What the drop tray does, on real folders: tools and their targets, duplicates and moves that
// never replace a file, the Desktop, the Trash, notes, sharing, and when the notch closes.

#include "core/activity/ActivityCenter.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/memory/MemoryShare.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/DeadMount.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/FileOperations.h"
#include "TrayFixture.h"
#include "ui/modules/shelf/TrayActions.h"
#include "ui/modules/shelf/TrayTools.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

namespace {

using Tray = test::TrayFixture;

}  // namespace

TEST(TrayActions, ToolsAimAtTheSelectionOrEveryFileAndFormsComeFromTheirPart) {
    Tray tray;
    const DroppedItem a = tray.file("a.pdf"), b = tray.file("b.pdf"), c = tray.file("c.pdf");
    tray.dropped = {a, b, DroppedItem::link(QUrl("https://x.y")), c};

    tray.actions->open(SmartTool::zip, QList<QUrl>{a.url()});
    EXPECT_EQ(tray.actions->selected(), a.url());
    EXPECT_EQ(tray.actions->tool(), SmartTool::zip);
    tray.actions->open(SmartTool::compressPDF);
    EXPECT_EQ(tray.actions->tool(), SmartTool::compressPDF);
    // The form is asked for by the view; the targets are the selection.
    EXPECT_EQ(tray.actions->targetFiles(), QList<QUrl>{a.url()});
    tray.actions->setSelected(std::nullopt);
    EXPECT_EQ(tray.actions->targetFiles(), (QList<QUrl>{a.url(), b.url(), c.url()}));

    // A new drop starts the result tray over; a shelf tray keeps its form and selection.
    tray.actions->setSelected(b.url());
    tray.actions->dropChanged();
    EXPECT_FALSE(tray.actions->tool());
    EXPECT_FALSE(tray.actions->selected());
    Tray shelf(ShelfListing::Mode::shelf);
    shelf.actions->open(SmartTool::rename, QList<QUrl>{a.url()});
    shelf.actions->dropChanged();
    EXPECT_EQ(shelf.actions->tool(), SmartTool::rename);
    EXPECT_EQ(shelf.actions->selected(), a.url());

    // The editor gets the first file only, after the notch closed; without its part nothing happens.
    tray.actions->open(SmartTool::editImage);
    EXPECT_EQ(tray.annotated, QList<QUrl>{a.url()});
    Tray bare;
    bare.actions.reset(bare.makeActions(ShelfListing::Mode::result, nullptr, false));
    bare.panel.toolForms = {};
    bare.panel.annotator = {};
    bare.dropped = {bare.file("f.png")};
    test::LogCapture log;
    bare.actions->open(SmartTool::editImage);
    bare.actions->open(SmartTool::convertImage);
    bare.actions->open(SmartTool::saveNote);
    EXPECT_EQ(bare.dismissals, 0);
    EXPECT_FALSE(bare.actions->tool());
    EXPECT_FALSE(bare.last());
    EXPECT_EQ(log.count("ainda não está disponível"), 3);
}

TEST(TrayActions, DuplicatesAndMovesReportByCountAndCloseTheNotchOnlyAfterAMove) {
    Tray tray;
    const DroppedItem x = tray.file("x.txt", "dados"), y = tray.file("y.txt");
    tray.dropped = {x, DroppedItem::text("t"), y};

    tray.actions->open(SmartTool::duplicate, QList<QUrl>{x.url()});
    tray.settle();
    EXPECT_EQ(tray.last()->title, "Duplicado");
    EXPECT_EQ(tray.last()->fileURLs, QList<QUrl>{QUrl::fromLocalFile(tray.dir.file("x cópia.txt"))});
    tray.actions->setSelected(std::nullopt);
    tray.actions->open(SmartTool::duplicate);
    tray.settle();
    EXPECT_EQ(tray.last()->title, "2 itens duplicados");
    EXPECT_EQ(test::readAll(tray.dir.file("x cópia 2.txt")), "dados");
    EXPECT_TRUE(QFile::exists(tray.dir.file("y cópia.txt")));
    EXPECT_EQ(tray.last()->source, "smartdrop");
    EXPECT_EQ(tray.dismissals, 0);

    // A cancelled folder choice does and posts nothing.
    const auto before = tray.activity.history().size();
    tray.actions->open(SmartTool::move);
    EXPECT_EQ(tray.activity.history().size(), before);
    EXPECT_EQ(tray.dismissals, 0);

    QDir().mkpath(tray.dir.file("Destino"));
    test::writeAll(tray.dir.file("Destino/x.txt"), "já estava");
    tray.desktop.folder = [&](const QString& prompt) -> std::optional<QString> {
        EXPECT_EQ(prompt, "Mover para esta pasta");
        return tray.dir.file("Destino");
    };
    tray.actions->open(SmartTool::move);
    tray.settle();
    EXPECT_EQ(tray.last()->title, "2 itens movidos");
    EXPECT_EQ(test::readAll(tray.dir.file("Destino/x.txt")), "já estava");
    EXPECT_EQ(test::readAll(tray.dir.file("Destino/x 2.txt")), "dados");
    EXPECT_EQ(tray.dismissals, 1);
    // Both pickers opened beside the first file, not where the program was started.
    EXPECT_EQ(tray.desktop.pickerStarts, (QStringList{tray.dir.file("x.txt"), tray.dir.file("x.txt")}));

    // A failure keeps the notch open and says why.
    tray.actions->open(SmartTool::duplicate, QList<QUrl>{QUrl::fromLocalFile(tray.dir.file("sumiu.txt"))});
    tray.settle();
    EXPECT_EQ(tray.last()->title, "Não foi possível duplicar");
    EXPECT_EQ(tray.last()->style, FeedbackStyle::error);
    EXPECT_TRUE(tray.last()->detail->contains("sumiu.txt"));
    EXPECT_EQ(tray.dismissals, 1);
}

TEST(TrayActions, DuplicatingNeverReplacesATakenNameEvenRacing) {
    Tray tray;
    tray.file("x.pdf", "original");
    // A dangling link holds the first name, a folder duplicates whole.
    ::symlink("/nowhere", QFile::encodeName(tray.dir.file("x cópia.pdf")).constData());
    tray.file("Pasta/sub/a.txt", "a");
    const auto folder = FileOperations::duplicate({tray.dir.file("Pasta")});
    ASSERT_TRUE(folder);
    EXPECT_EQ(test::readAll(tray.dir.file("Pasta cópia/sub/a.txt")), "a");

    constexpr int kRacers = 6;
    std::vector<QString> made(kRacers);
    std::barrier start(kRacers);
    std::vector<std::thread> racers;
    for (int i = 0; i < kRacers; ++i)
        racers.emplace_back([&, i] {
            start.arrive_and_wait();
            if (auto copies = FileOperations::duplicate({tray.dir.file("x.pdf")})) made[i] = copies->front();
        });
    for (auto& t : racers) t.join();
    EXPECT_EQ(QSet<QString>(made.begin(), made.end()).size(), kRacers);
    for (const QString& copy : made) EXPECT_EQ(test::readAll(copy), "original");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(tray.dir.file("x cópia.pdf")).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(QFile::exists(tray.dir.file("x cópia 2.pdf")));
}

TEST(TrayActions, TheDesktopKeepsBothFilesAndTheShelfForgetsWhatLeft) {
    Tray tray;
    const DroppedItem a = tray.file("a.txt", "novo"), b = tray.file("b.txt"), c = tray.file("c.txt");
    test::writeAll(tray.dir.file("Área de Trabalho/a.txt"), "antigo");
    tray.shelf.moveIn(tray.file("Docs/m.txt").url().toLocalFile());
    const QString moved = tray.shelf.items().front().file()->path;
    tray.actions->moveToDesktop({a.url()});
    tray.settle();
    EXPECT_EQ(tray.last()->title, "Movido para a Mesa");
    EXPECT_EQ(test::readAll(tray.dir.file("Área de Trabalho/a.txt")), "antigo");
    EXPECT_EQ(test::readAll(tray.dir.file("Área de Trabalho/a 2.txt")), "novo");
    EXPECT_EQ(tray.dismissals, 1);
    tray.actions->moveToDesktop({b.url(), c.url(), QUrl::fromLocalFile(moved)});
    tray.settle();
    EXPECT_EQ(tray.last()->title, "3 itens na Mesa");
    EXPECT_TRUE(tray.shelf.items().isEmpty());

    // Without a Desktop folder nothing happens.
    tray.desktop.desktop = std::nullopt;
    const auto before = tray.activity.history().size();
    tray.actions->moveToDesktop({tray.file("d.txt").url()});
    EXPECT_EQ(tray.activity.history().size(), before);
    EXPECT_TRUE(QFile::exists(tray.dir.file("d.txt")));
}

TEST(TrayActions, TakingAMovedFileOffTheShelfSendsItBackAsAJob) {
    Tray tray(ShelfListing::Mode::shelf);
    const QString original = tray.file("Docs/volta.txt", "volta").url().toLocalFile();
    ASSERT_TRUE(tray.shelf.moveIn(original));
    const ShelfItem entry = tray.shelf.items().front();
    tray.actions->takeOffShelf(entry);
    EXPECT_EQ(tray.jobs.runningCount(), 1);
    tray.settle();
    EXPECT_EQ(test::readAll(original), "volta");
    EXPECT_FALSE(QFile::exists(entry.file()->path));
    EXPECT_TRUE(tray.shelf.items().isEmpty());
    EXPECT_TRUE(tray.activity.history().isEmpty());
}

TEST(TrayActions, TheTrashTakesWhatItCanAndThePartialFailureKeepsTheTray) {
    Tray tray(ShelfListing::Mode::result, true);
    const DroppedItem a = tray.file("a.txt", "A"), b = tray.file("Sumida/b.txt", "B"), c = tray.file("c.txt", "C");
    tray.dropped = {a, b, c};
    tray.actions->setSelected(a.url());
    // Gone behind the tray's back: the Trash cannot take it.
    QDir(tray.dir.file("Sumida")).removeRecursively();
    const auto trash = [&](const QList<QUrl>& files) {
        const std::optional<ActivityEvent> before = tray.last();
        tray.actions->moveToTrash(files);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tray.last() && (!before || tray.last()->id != before->id); }, 10000));
    };
    trash({a.url(), b.url()});
    EXPECT_EQ(tray.dropped, (QList<DroppedItem>{b, c}));
    EXPECT_FALSE(tray.actions->selected());
    EXPECT_EQ(tray.last()->title, "Não foi possível mover para o Lixo");
    EXPECT_EQ(tray.dismissals, 0);
    const QString trashFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    EXPECT_EQ(test::readAll(trashFolder + "/files/a.txt"), "A");
    EXPECT_TRUE(test::readAll(trashFolder + "/info/a.txt.trashinfo").contains("Path="));

    tray.file("Sumida/b.txt", "B");
    trash({b.url(), c.url()});
    EXPECT_TRUE(tray.dropped.isEmpty());
    EXPECT_EQ(tray.last()->title, "2 itens no Lixo");
    EXPECT_EQ(tray.last()->detail, "Dá para recuperar no Lixo do gerenciador de arquivos");
    EXPECT_EQ(test::readAll(trashFolder + "/files/b.txt"), "B");
    // A toast only: the history does not keep it.
    EXPECT_TRUE(tray.activity.history().isEmpty() || tray.activity.history().front().title != "2 itens no Lixo");
}

// A dropped file on a share whose server went away: the Trash is asked off the main thread, so the
// tray keeps working while the mover waits, and the failure is told once the share ends.
TEST(TrayActions, TheTrashNeverHoldsTheTrayOnAShareThatStopsAnswering) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    Tray tray(ShelfListing::Mode::result, true);
    test::DeadMount share(tray.dir.file("Rede"));
    ASSERT_TRUE(share.mounted());
    const DroppedItem far = DroppedItem::file(QUrl::fromLocalFile(share.folder() + "/relatório.pdf"));
    const DroppedItem near = tray.file("perto.txt");
    tray.dropped = {far, near};
    // Should the Trash be asked on this thread, only the share's end lets it return.
    ASSERT_TRUE(share.returnsByItself([&] { tray.actions->moveToTrash({far.url()}); }))
        << "the main thread waited on the share";
    // The tray still acts meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !share.asked().isEmpty(); }, 10000));
    tray.actions->setSelected(near.url());
    EXPECT_EQ(tray.actions->selected(), near.url());
    EXPECT_FALSE(tray.last());
    share.failFromAnyThread();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.last().has_value(); }, 10000));
    EXPECT_EQ(tray.last()->title, "Não foi possível mover para o Lixo");
    EXPECT_EQ(tray.dropped, (QList<DroppedItem>{far, near}));
}

TEST(TrayActions, NotesSharingAndBluetooth) {
    Tray tray;
    tray.dropped = {DroppedItem::text("abc"), tray.file("f.pdf"), DroppedItem::text("def")};
    tray.actions->open(SmartTool::saveNote);
    EXPECT_EQ(tray.notes(), QStringList{"abc\n\ndef"});
    EXPECT_EQ(tray.last()->title, "Salvo em Notas");
    EXPECT_TRUE(tray.activity.history().isEmpty());
    tray.dropped = {DroppedItem::link(QUrl("https://a.b"))};
    tray.actions->open(SmartTool::saveNote);
    EXPECT_EQ(tray.notes().back(), "");

    // Sharing hands over texts as texts and files as addresses, keeping the notch open meanwhile.
    tray.dropped = {DroppedItem::text("olá"), DroppedItem::link(QUrl("https://a.b"))};
    ASSERT_EQ(tray.actions->shareServices().size(), 1);
    tray.actions->beginSharing();
    tray.actions->share("email");
    tray.actions->endSharing();
    EXPECT_EQ(tray.presenting, (std::vector<bool>{true, false}));
    ASSERT_EQ(tray.share.performed.size(), 1u);
    EXPECT_EQ(tray.share.performed[0].second, (QList<QVariant>{QString("olá"), QUrl("https://a.b")}));

    // Bluetooth: with several paired devices the user picks one, and only that one gets the
    // files; with none the feed says why. The files stay where they were.
    const NearbySend::Device ana{"/org/bluez/hci0/dev_1", "AA:BB:CC:DD:EE:01", "Celular da Ana"};
    const NearbySend::Device bia{"/org/bluez/hci0/dev_2", "AA:BB:CC:DD:EE:02", "Bia"};
    const QUrl pdf = QUrl::fromLocalFile(tray.dir.file("f.pdf"));
    tray.nearby.setReceivers(QList<NearbySend::Device>{bia, ana});
    tray.devicePick = "Celular da Ana";
    tray.actions->sendAirDrop({pdf, QUrl("https://a.b")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.last() && tray.last()->title != "Salvo em Notas"; }, 10000));
    EXPECT_EQ(tray.last()->title, "Enviado para Celular da Ana");
    EXPECT_EQ(tray.deviceMenus, (QList<QList<NearbySend::Device>>{{bia, ana}}));
    ASSERT_EQ(tray.nearby.sent().size(), 1);
    EXPECT_EQ(tray.nearby.sent()[0].device, ana);
    EXPECT_EQ(tray.nearby.sent()[0].files, QStringList{pdf.toLocalFile()});

    tray.nearby.setReceivers(std::unexpected(NearbySend::Unavailable::poweredOff));
    tray.actions->sendAirDrop({pdf});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.last()->title == "Bluetooth indisponível"; }, 10000));
    EXPECT_EQ(tray.last()->detail, "Ligue o Bluetooth.");
    EXPECT_EQ(tray.nearby.sent().size(), 1);
    EXPECT_TRUE(QFile::exists(pdf.toLocalFile()));
    EXPECT_EQ(tray.presenting.size(), 2u);
}
