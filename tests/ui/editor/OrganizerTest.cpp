// The PDF page organiser: its slots as plain values, and the window over real PDFs: thumbnails
// that arrive after the window is up (the first 500 pages only), the save checked with qpdf, a
// locked PDF that opens no window.

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "support/ObeyFilePermissions.h"
#include "support/TestEnvironment.h"
#include "ui/editor/PDFOrganizerView.h"
#include "ui/editor/PDFOrganizerWindow.h"
#include "ui/editor/PageGrid.h"
#include "ui/editor/PageSlots.h"
#include "ui/editor/PageThumbnailer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// Pages named A, B, C... by the letters of their index.
std::vector<PageSlot> lettered(int n) { return PageSlots::reset(n); }

QString letters(const std::vector<PageSlot>& slots) {
    QString out;
    for (const PageSlot& s : slots) out.append(QChar('A' + s.index));
    return out;
}

void writePdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 30));
    for (int p = 0; p < pages; ++p) {
        if (p > 0) writer.newPage();
        painter.drawText(QPointF(80, 300), QStringLiteral("Folha %1").arg(QChar('A' + p % 26)));
    }
}

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Each page of the PDF: the text on it and its /Rotate, as qpdf and poppler read them.
std::vector<std::pair<QString, int>> pagesOf(const QString& pdf) {
    const QJsonObject doc = QJsonDocument::fromJson(run("qpdf", {"--json=2", "--json-key=pages", "--json-key=qpdf", pdf})).object();
    const QJsonObject objects = doc["qpdf"].toArray()[1].toObject();
    std::vector<std::pair<QString, int>> out;
    const QJsonArray pages = doc["pages"].toArray();
    for (int i = 0; i < pages.size(); ++i) {
        const QString ref = pages[i].toObject()["object"].toString();
        const int rotate = objects["obj:" + ref].toObject()["value"].toObject()["/Rotate"].toInt(0);
        const QString page = QString::number(i + 1);
        const QString text = QString::fromUtf8(run("pdftotext", {"-f", page, "-l", page, pdf, "-"})).simplified();
        out.emplace_back(text, rotate);
    }
    return out;
}

// Closes every organiser window and lets them go, with their thumbnail threads.
void closeAll() {
    for (QWidget* w : PDFOrganizerWindow::windows()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Organizer {
    ~Organizer() { closeAll(); }
    ScratchDir dir;
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    // The default theme: drawn dark.
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    MemoryDesktopPreferences desktop;

    QWidget* open(const QString& path) { return PDFOrganizerWindow::open(path, activity, clock, settings, desktop); }
};

}  // namespace

TEST(PageSlots, DragAndDropTakesTheTargetsPlace) {
    struct Case {
        const char* what;
        std::optional<QString> text;
        int target;
        bool accepted;
        QString after;
    };
    const std::vector<Case> cases{
        {"A onto D", "0", 3, true, "BCDAE"},
        {"D onto A", "3", 0, true, "DABCE"},
        {"a cell onto itself", "2", 2, true, "ABCDE"},
        {"the last onto the first", "4", 0, true, "EABCD"},
        {"a signed position", "+2", 0, true, "CABDE"},
        {"letters", "abc", 1, false, "ABCDE"},
        {"an empty text", "", 1, false, "ABCDE"},
        {"no text at all", std::nullopt, 1, false, "ABCDE"},
        {"a position outside the grid", "7", 1, false, "ABCDE"},
        {"a negative position", "-1", 1, false, "ABCDE"},
        {"spaces around", " 1", 0, false, "ABCDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto slots = lettered(5);
        EXPECT_EQ(PageSlots::drop(slots, c.text, c.target), c.accepted);
        EXPECT_EQ(letters(slots), c.after);
    }
}

TEST(PageSlots, ArrowsTurnsRemovalAndRestore) {
    auto slots = lettered(3);
    EXPECT_FALSE(PageSlots::move(slots, 0, -1));
    EXPECT_FALSE(PageSlots::move(slots, 2, +1));
    EXPECT_TRUE(PageSlots::move(slots, 2, -1));
    EXPECT_TRUE(PageSlots::move(slots, 1, -1));
    EXPECT_EQ(letters(slots), "CAB");
    // After the third page moved to the front, the first cell still names page 3.
    EXPECT_EQ(PageSlots::caption(slots[0]), "Página 3");

    for (int turn : {90, 180, 270, 0}) {
        PageSlots::rotate(slots, 1);
        EXPECT_EQ(slots[1].rotation, turn);
    }
    EXPECT_TRUE(PageSlots::rotations(slots).empty());  // four turns pass no rotation
    PageSlots::rotate(slots, 0);
    EXPECT_EQ(PageSlots::rotations(slots), (std::map<int, int>{{2, 90}}));
    EXPECT_EQ(PageSlots::order(slots), (std::vector<int>{2, 0, 1}));

    PageSlots::remove(slots, 1);
    EXPECT_EQ(letters(slots), "CB");
    EXPECT_EQ(PageSlots::header(int(slots.size()), 3), "2 de 3 páginas");
    // Every slot has an identity of its own, fresh at each restore.
    const auto restored = PageSlots::reset(3);
    EXPECT_EQ(letters(restored), "ABC");
    EXPECT_NE(restored[0].id, lettered(3)[0].id);
    EXPECT_TRUE(PageSlots::reset(0).empty());
}

TEST(PDFOrganizer, SavesTheArrangementBesideTheSourceAndCloses) {
    Organizer o;
    const QString source = o.dir.file("x.pdf");
    writePdf(source, 5);
    QWidget* window = o.open(source);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Reorganizar — x.pdf");
    EXPECT_EQ(window->size(), QSize(860, 620));
    EXPECT_EQ(window->minimumSize(), QSize(640, 480));
    EXPECT_EQ(PDFOrganizerWindow::windows().size(), 1);
    auto* view = window->findChild<PDFOrganizerView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->header()->text(), "5 de 5 páginas");
    // The window is up before its thumbnails: they arrive afterwards, each into its cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->thumbnailsDone(); }, 20000));
    EXPECT_EQ(view->thumbnails().size(), 5);
    EXPECT_LE(view->thumbnails().at(0).width(), 240);
    EXPECT_EQ(view->thumbnails().at(0).height(), 300);

    ASSERT_TRUE(view->drop(QStringLiteral("0"), 3));  // A onto D: B C D A E
    view->rotate(3);                                  // A turned a quarter
    view->rotate(0);
    view->rotate(0);                                  // B turned half
    view->remove(4);                                  // E gone
    EXPECT_EQ(view->header()->text(), "4 de 5 páginas");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PDFOrganizerWindow::windows().isEmpty(); }, 5000));
    const QString saved = o.dir.file("x (reorganizado).pdf");
    ASSERT_TRUE(QFile::exists(saved));
    const std::vector<std::pair<QString, int>> expected{{"Folha B", 180}, {"Folha C", 0}, {"Folha D", 0}, {"Folha A", 90}};
    EXPECT_EQ(pagesOf(saved), expected);
    ASSERT_EQ(o.activity.history().size(), 1);
    const ActivityEvent& e = o.activity.history().first();
    EXPECT_EQ(e.title, "PDF reorganizado");
    EXPECT_EQ(e.detail, "x (reorganizado).pdf");
    EXPECT_EQ(e.source, "pdf");
    EXPECT_EQ(e.symbol, "square.grid.3x3");
    EXPECT_EQ(e.fileURLs, QList<QUrl>{QUrl::fromLocalFile(saved)});

    // The same file twice: two windows, and two saves write two files.
    QWidget* first = o.open(source);
    QWidget* second = o.open(source);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(PDFOrganizerWindow::windows().size(), 2);
    first->findChild<PDFOrganizerView*>()->save();
    second->findChild<PDFOrganizerView*>()->save();
    EXPECT_TRUE(QFile::exists(o.dir.file("x (reorganizado) 2.pdf")));
    EXPECT_TRUE(QFile::exists(o.dir.file("x (reorganizado) 3.pdf")));
}

TEST(PDFOrganizer, RestoreBringsEveryPageBackAndEmptyDisablesSaving) {
    Organizer o;
    const QString source = o.dir.file("tres.pdf");
    writePdf(source, 3);
    QWidget* window = o.open(source);
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<PDFOrganizerView*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->thumbnailsDone(); }, 20000));
    for (int i = 0; i < 3; ++i) view->remove(0);
    EXPECT_EQ(view->header()->text(), "0 de 3 páginas");
    EXPECT_FALSE(view->saveButton()->isEnabled());
    view->restoreButton()->click();
    EXPECT_EQ(letters(view->slotList()), "ABC");
    EXPECT_TRUE(view->saveButton()->isEnabled());
    // The thumbnails are kept through the restore, never drawn twice.
    EXPECT_EQ(view->thumbnails().size(), 3);
    // With one page both arrows are off; otherwise only the ends'.
    EXPECT_FALSE(view->grid()->isEnabled(0, PageGrid::Button::back));
    EXPECT_TRUE(view->grid()->isEnabled(0, PageGrid::Button::forward));
    EXPECT_FALSE(view->grid()->isEnabled(2, PageGrid::Button::forward));
    EXPECT_EQ(PageGrid::tooltip(PageGrid::Button::rotate), "Girar 90°");
    QTest::keyClick(view, Qt::Key_Escape);  // "Cancelar": nothing written
    ASSERT_TRUE(QTest::qWaitFor([&] { return PDFOrganizerWindow::windows().isEmpty(); }, 5000));
    EXPECT_FALSE(QFile::exists(o.dir.file("tres (reorganizado).pdf")));
    EXPECT_TRUE(o.activity.history().isEmpty());
}

TEST(PDFOrganizer, AFailedSaveKeepsTheWindowWithTheReasonInRed) {
    Organizer o;
    const QString folder = o.dir.file("só leitura");
    QDir().mkpath(folder);
    const QString source = folder + "/x.pdf";
    writePdf(source, 2);
    QWidget* window = o.open(source);
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<PDFOrganizerView*>();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    view->rotate(0);
    {
        ObeyFilePermissions obey;
        view->save();
    }
    // The engine's own words (here the file system's, passed on unchanged).
    ASSERT_TRUE(view->error());
    EXPECT_FALSE(view->error()->isEmpty());
    EXPECT_EQ(view->errorLabel()->text(), *view->error());
    EXPECT_TRUE(view->errorLabel()->isVisibleTo(window));
    EXPECT_EQ(PDFOrganizerWindow::windows().size(), 1);
    EXPECT_EQ(view->slotList()[0].rotation, 90);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(PDFOrganizer, ALockedOrBrokenPDFOpensNoWindow) {
    Organizer o;
    const QString plain = o.dir.file("aberto.pdf"), locked = o.dir.file("trancado.pdf");
    writePdf(plain, 1);
    run("qpdf", {"--encrypt", "senha", "dono", "256", "--", plain, locked});
    EXPECT_EQ(o.open(locked), nullptr);
    writeAll(o.dir.file("lixo.pdf"), "não é PDF");
    EXPECT_EQ(o.open(o.dir.file("lixo.pdf")), nullptr);
    EXPECT_TRUE(PDFOrganizerWindow::windows().isEmpty());
    ASSERT_EQ(o.activity.history().size(), 2);
    for (const ActivityEvent& e : o.activity.history()) {
        EXPECT_EQ(e.title, "Não foi possível abrir o PDF");
        EXPECT_EQ(e.detail, "Ele pode estar protegido por senha.");
        EXPECT_EQ(e.style, FeedbackStyle::error);
        EXPECT_EQ(e.source, "pdf");
        EXPECT_EQ(e.symbol, "exclamationmark.triangle.fill");
    }
}

TEST(PDFOrganizer, OnlyTheFirst500PagesGetThumbnails) {
    ScratchDir dir;
    const QString source = dir.file("longo.pdf");
    writePdf(source, 600);
    auto document = PDFProcessor::open(source);
    ASSERT_TRUE(document);
    // Small pictures keep the test quick; the cap is the organiser's own.
    PageThumbnailer thumbnailer(std::move(*document), QSize(12, 15), PageSlots::kThumbnailLimit);
    std::vector<int> pages;
    QObject::connect(&thumbnailer, &PageThumbnailer::thumbnail, [&](int page, const QImage&) { pages.push_back(page); });
    thumbnailer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnailer.isFinished(); }, 60000));
    ASSERT_EQ(pages.size(), 500u);
    EXPECT_EQ(pages.front(), 0);
    EXPECT_EQ(pages.back(), 499);
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
}

TEST(PageGrid, CellsFillAdaptiveColumnsAtLeast130Wide) {
    // 860 − 32 of room: five columns of at least 130 with 16 between.
    EXPECT_EQ(PageGrid::columns(860), 5);
    EXPECT_EQ(PageGrid::columns(640), 4);
    EXPECT_EQ(PageGrid::columns(100), 1);
    const QRect first = PageGrid::cellRect(0, 860), sixth = PageGrid::cellRect(5, 860);
    EXPECT_EQ(first.top(), 16);
    EXPECT_EQ(sixth.left(), first.left());
    EXPECT_EQ(sixth.top(), first.bottom() + 1 + 16);
    EXPECT_EQ(PageGrid::cellSize().width(), 136);
    EXPECT_EQ(PageGrid::contentHeight(0, 860), 32);
}
