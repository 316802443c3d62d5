// The drop tray in the running application, over this desktop's services: the three zones while
// another application drags a PDF over the notch, the result for the PDF and for a link, an item's
// menu, sharing by e-mail through xdg-email, the Shelf module empty and full in both palettes, the
// archive password prompt, the real binary showing the result of a drop on "Ações", and Esc closing
// that result under the pointer while the window in front keeps the keyboard. The pictures are
// written beside the test binary (tests/tray_x11/).

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/settings/SettingsStore.h"
#include "support/RunningApp.h"
#include "support/VeltoProcess.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "ui/editor/AnnotationEditorWindow.h"
#include "ui/editor/PDFOrganizerWindow.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/modules/activity/ActivityModule.h"
#include "ui/modules/activity/ActivityView.h"
#include "ui/modules/activity/LiveActivityRow.h"
#include "ui/modules/shelf/DroppedFilesArea.h"
#include "ui/modules/shelf/FolderChooser.h"
#include "ui/modules/shelf/ShelfModule.h"
#include "ui/modules/shelf/ShelfView.h"
#include "ui/modules/shelf/TrayTiles.h"
#include "ui/modules/shelf/TrayView.h"
#include "ui/notch/NotchPanel.h"
#include "ui/panel/ModuleTab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QStorageInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;
using Zone = NotchViewModel::DropZone;

namespace {

const QRect kSource(300, 600, 200, 200);

QImage shot(const QString& name) {
    QTest::qWait(450);  // the springs settle
    QImage img = test::screenshot(QStringLiteral("tray_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

QStringList titles(const QList<MoreActionRow*>& rows) {
    QStringList out;
    for (auto* row : rows) out << row->title();
    return out;
}

QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? (a->text().isEmpty() ? "—" : "[" + a->text() + "]") : a->text());
    return out;
}

QMenu* openMenu() {
    QMenu* menu = nullptr;
    test::waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
    return menu;
}

// Another application drags `env`'s items onto the notch, lingering over each of `zones`, and
// releases over the last one. `atZone` runs while the pointer rests over each zone.
void dragThroughZones(test::RunningApp& app, const QList<std::pair<QString, QString>>& env, const std::vector<Zone>& zones,
                      const std::function<void(Zone)>& atZone = {}) {
    auto source = test::startHelper("Helper.DragSource", env);
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*source, "ready", said));
    test::Hand hand;
    hand.pressAndWalkToNotch(kSource);
    ASSERT_TRUE(test::waitFor([&] { return app.window().model().presentation() == P::dropTarget(); }));
    for (Zone zone : zones) {
        const QPoint at = test::zoneCentre(app.window(), zone);
        hand.step(at + QPoint(-3, 0));
        hand.step(at);
        EXPECT_TRUE(test::waitFor([&] { return app.window().model().currentDropZone() == zone; }));
        if (atZone) atZone(zone);
    }
    hand.release();
    ASSERT_TRUE(test::waitForLine(*source, "dropped", said));
    source->waitForFinished(8000);
}

}  // namespace

TEST(Helper, DragSource) {
    if (!test::isHelper("Helper.DragSource")) GTEST_SKIP() << "another application for the drop tests";
    test::serveDragSource(kSource);
}

TEST(TraySession, TheZonesWhileDraggingThenThePDFsToolsMenuAndShare) {
    test::ScratchDir dir;
    const QString pdf = dir.file("relatório anual.pdf");
    test::writeAll(pdf, "%PDF-1.4\n" + QByteArray(151'000, 'x'));
    // xdg-email stands in for the mail program: it notes its arguments.
    const QString bin = dir.file("bin");
    QDir().mkpath(bin);
    test::writeAll(bin + "/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                           dir.file("xdg-email.args").toUtf8() + "\"\n");
    QFile::setPermissions(bin + "/xdg-email", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + path);

    test::RunningApp app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    const std::map<Zone, QString> names{{Zone::airdrop, "1-dragging-airdrop"}, {Zone::notch, "2-dragging-notch"},
                                        {Zone::actions, "3-dragging-actions"}};
    dragThroughZones(app, {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(pdf).toString()}},
                     {Zone::airdrop, Zone::notch, Zone::actions}, [&](Zone zone) {
                         TrayView* tray = app.find<TrayView>();
                         ASSERT_TRUE(tray);
                         EXPECT_EQ(tray->mode(), ShelfListing::Mode::dragging);
                         EXPECT_EQ(tray->airDropTile()->isHighlighted(), zone == Zone::airdrop);
                         EXPECT_EQ(tray->actionsTile()->isHighlighted(), zone == Zone::actions);
                         EXPECT_EQ(tray->filesArea()->isHighlighted(), zone == Zone::notch);
                         shot(names.at(zone));
                     });

    // The result: one PDF with its tools, the actions column and the file in place.
    ASSERT_TRUE(test::waitFor([&] { return app.window().model().presentation() == P::dropResult(); }));
    TrayView* tray = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (tray = app.find<TrayView>()) && tray->mode() == ShelfListing::Mode::result; }));
    EXPECT_TRUE(tray->headerTitle().startsWith("1 PDF · ")) << tray->headerTitle().toStdString();
    EXPECT_EQ(tray->actionsTile()->subtitle(), "PDF");
    EXPECT_EQ(titles(tray->columnRows()),
              (QStringList{"Converter PDF", "Comprimir", "Extrair páginas", "Dividir", "Reorganizar", "Informações",
                           "Compactar em ZIP", "Renomear", "Duplicar", "Mover para…", "Mover para a Mesa do computador",
                           "Mover para o Lixo", "Compartilhar…"}));
    EXPECT_EQ(tray->filesArea()->placeText(), "Em " + QFileInfo(dir.path()).fileName());
    EXPECT_TRUE(QFile::exists(pdf));
    shot("4-result-pdf");

    // The file's menu, by a right click on its tile.
    auto* tile = tray->filesArea()->list()->rowAs<DroppedFileTile>(DroppedItem::file(QUrl::fromLocalFile(pdf)).id());
    ASSERT_TRUE(tile);
    test::Hand hand;
    hand.click(tile->mapToGlobal(tile->rect().center()), 3);
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuTexts(menu).mid(0, 3), (QStringList{"Abrir", "Mostrar no gerenciador de arquivos", "[PDF]"}));
    EXPECT_TRUE(menuTexts(menu).contains("Mover para o Lixo"));
    shot("5-item-menu");
    menu->close();
    QTest::qWait(200);

    // "Compartilhar…" lists the desktop's e-mail and keeps the notch open while its menu is up.
    // The column scrolls: its last rows are reached as a user scrolls down to them.
    MoreActionRow* share = tray->columnRows().back();
    QScrollArea* column = nullptr;
    for (QWidget* w = share; w && !column; w = w->parentWidget()) column = qobject_cast<QScrollArea*>(w);
    ASSERT_TRUE(column);
    column->ensureWidgetVisible(share);
    QTest::qWait(100);
    hand.click(share->mapToGlobal(share->rect().center()));
    menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(app.window().model().isPresentingSystemUI());
    ASSERT_EQ(menuTexts(menu), QStringList{"E-mail"});
    shot("6-share-menu");
    menu->actions().front()->trigger();
    menu->close();
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(dir.file("xdg-email.args")); }));
    // The menu reports its closing on the next turn of the loop, which the mail program may beat.
    EXPECT_TRUE(test::waitFor([&] { return !app.window().model().isPresentingSystemUI(); }));
    EXPECT_EQ(test::readAll(dir.file("xdg-email.args")), "--utf8\n--attach\n" + pdf.toUtf8() + "\n");

    // Duplicate from the column: the copy beside it, the result in the feed.
    MoreActionRow* duplicate = tray->columnRows()[8];
    ASSERT_EQ(duplicate->title(), "Duplicar");
    column->ensureWidgetVisible(duplicate);
    QTest::qWait(100);
    hand.click(duplicate->mapToGlobal(duplicate->rect().center()));
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(dir.file("relatório anual cópia.pdf")); }));
    // The copy runs as a job: its result reaches the feed when it ends.
    ASSERT_TRUE(test::waitFor([&] { return app.services().jobs().runningCount() == 0; }));
    EXPECT_EQ(app.services().activity().feedback()->title, "Duplicado");
    shot("7-result-duplicated");
    qputenv("PATH", path);
}

TEST(TraySession, ALinkDroppedOnActions) {
    test::RunningApp app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    dragThroughZones(app, {{"VELTO_DRAG_URLS", "https://exemplo.com.br/artigo"}}, {Zone::actions});
    TrayView* tray = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (tray = app.find<TrayView>()) && tray->mode() == ShelfListing::Mode::result; }));
    EXPECT_EQ(tray->headerTitle(), "Link");
    EXPECT_FALSE(tray->airDropTile()->isEnabled());
    EXPECT_TRUE(tray->actionsTile()->isEnabled());
    EXPECT_EQ(tray->actionsTile()->subtitle(), "Itens");
    EXPECT_EQ(titles(tray->columnRows()), QStringList{"Compartilhar…"});
    shot("8-result-link");
}

TEST(TraySession, TheShelfModuleEmptyAndFullInBothPalettes) {
    test::RunningApp app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    const auto look = [&](const char* name, bool light) {
        app.services().settings().update([light](AppSettings& s) { s.theme = light ? ThemePreference::light : ThemePreference::dark; });
        ShelfView* view = nullptr;
        EXPECT_TRUE(test::waitFor([&] { return (view = app.find<ShelfView>()) != nullptr && view->isVisible(); }));
        EXPECT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }));
        QTest::qWait(500);
        shot(name);
        return view;
    };
    app.services().commands().openModule(ShelfModule::moduleID);
    ShelfView* view = look("9-shelf-empty-dark", false);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->tray()->airDropTile()->isEnabled());
    EXPECT_FALSE(view->tray()->actionsTile()->isEnabled());
    EXPECT_EQ(view->tray()->actionsTile()->subtitle(), "Escolha um arquivo");
    look("10-shelf-empty-light", true);

    test::ScratchDir dir;
    ShelfStore& shelf = app.services().shelf();
    for (const char* name : {"foto das férias.png", "contrato.pdf"}) {
        test::writeAll(dir.file(name), QByteArray(40'000, 'p'));
        ASSERT_TRUE(shelf.moveIn(dir.file(name)));
    }
    shelf.addLink(QUrl("https://exemplo.com.br/receita"));
    shelf.addText("Lista de compras\nleite, pão, café");
    view = look("11-shelf-full-light", true);
    EXPECT_EQ(view->tray()->filesArea()->list()->keys().size(), 4u);
    EXPECT_EQ(view->tray()->filesArea()->placeText(), "No notch");
    look("12-shelf-full-dark", false);
}

TEST(TraySession, TheArchivePasswordPrompt) {
    test::RunningApp app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    NotchViewModel& model = app.window().model();
    std::vector<bool> flags;
    // The prompt runs its own loop: this timer, running inside it, plays the user.
    int stage = 0;
    bool sawItRight = false;
    bool clicked = false;
    test::Hand hand;
    QElapsedTimer waited;
    waited.start();
    QTimer user;
    user.setInterval(50);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QLineEdit* field = modal ? modal->findChild<QLineEdit*>() : nullptr;
        if (!field) return;
        // A prompt nobody can answer ends the test instead of holding it up.
        if (waited.elapsed() > 20000) {
            modal->close();
            return;
        }
        // The window manager gives the keyboard to a window the user clicks.
        if (stage == 0 && !field->hasFocus() && !clicked && field->isVisible()) {
            clicked = true;
            hand.click(field->mapToGlobal(field->rect().center()));
            return;
        }
        if (stage == 0 && field->hasFocus()) {
            sawItRight = field->echoMode() == QLineEdit::Password && field->size() == QSize(240, 24) &&
                         model.isPresentingSystemUI();
            stage = 1;
            QProcess::startDetached("xdotool", {"type", "--delay", "20", " s3nha "});
        } else if (stage == 1 && field->text() == " s3nha ") {
            stage = 2;
            test::screenshot(QStringLiteral("tray_x11"), QStringLiteral("13-password"));
            QProcess::startDetached("xdotool", {"key", "Return"});
        }
    });
    user.start();
    // The panel is held open under the prompt as the extraction form holds it.
    const auto watch = QObject::connect(&model, &NotchViewModel::presentingSystemUIChanged, &model,
                                        [&] { flags.push_back(model.isPresentingSystemUI()); });
    std::optional<QString> answer;
    {
        const SystemWindowHold hold = model.commands().holdOpenForSystemWindow();
        answer = FolderChooser::askPassword("Fotos.zip", false);
    }
    QObject::disconnect(watch);
    user.stop();
    EXPECT_EQ(stage, 2);
    EXPECT_TRUE(sawItRight);
    EXPECT_EQ(answer, " s3nha ");
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_FALSE(model.isPresentingSystemUI());
}

namespace {

// Where "Ações" lies for a notch on this screen, learnt from one built here.
void learnWhereActionsLie(QPoint& actions) {
    test::RunningApp probe;
    ASSERT_TRUE(test::waitFor([&] { return probe.window().panel().isVisible(); }));
    actions = test::zoneCentre(probe.window(), Zone::actions, 40);
}

// Another application drags `file` onto "Ações" of the running binary, until the result shows.
void dragOntoActions(test::VeltoProcess& velto, const QString& file, QPoint actions, std::unique_ptr<QProcess>& source) {
    const qsizetype from = velto.log.size();
    source = test::startHelper("Helper.DragSource", {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(file).toString()}});
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*source, "ready", said));
    test::Hand hand;
    hand.pressAndWalkToNotch(kSource);
    ASSERT_TRUE(velto.saysAfter(from, "contextual(dropTarget)")) << velto.since(from).toStdString();
    hand.step(actions + QPoint(-4, 0), 300);
    hand.step(actions, 300);
    hand.release();
    ASSERT_TRUE(velto.saysAfter(from, "contextual(dropResult)")) << velto.since(from).toStdString();
}

}  // namespace

// The real binary: a file dragged by another application onto "Ações" shows the result tray.
TEST(TraySession, TheApplicationShowsTheResultOfADropOnActions) {
    QPoint actions;
    ASSERT_NO_FATAL_FAILURE(learnWhereActionsLie(actions));
    QTest::qWait(300);
    test::VeltoProcess velto;
    const QString pdf = velto.home() + "/contrato.pdf";
    test::writeAll(pdf, "%PDF-1.4\n");
    std::unique_ptr<QProcess> source;
    ASSERT_NO_FATAL_FAILURE(dragOntoActions(velto, pdf, actions, source));
    QTest::qWait(900);  // the dropped file's flight into the notch
    const QImage img = shot("14-binary-result");
    EXPECT_TRUE(test::lit(img, QRect(960 - 300, 60, 600, 100)));
    source->waitForFinished(8000);
}

// The real binary: the result of a drop names Esc as its way out ("Fechar (Esc)"), and the panel
// never took the keyboard. With the pointer on the window in front, Esc is that window's and the
// result stays; with the pointer over the result, Esc closes it while the window in front keeps
// the keyboard and does not see that press; once the result is closed Esc reaches that window
// again.
TEST(TraySession, EscapeClosesTheResultUnderThePointerWhileTheFrontWindowKeepsTheKeyboard) {
    QPoint actions;
    ASSERT_NO_FATAL_FAILURE(learnWhereActionsLie(actions));
    QTest::qWait(300);
    test::VeltoProcess velto;
    const QString pdf = velto.home() + "/contrato.pdf";
    test::writeAll(pdf, "%PDF-1.4\n");
    test::FrontWindow front(QRect(1200, 500, 500, 400));
    const qsizetype from = velto.log.size();
    std::unique_ptr<QProcess> source;
    ASSERT_NO_FATAL_FAILURE(dragOntoActions(velto, pdf, actions, source));
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*source, "dropped", said));
    // The window in front has the keyboard, as the application the file came from would.
    front.takeFocus();
    ASSERT_EQ(front.focus(), front.window);
    front.presses(XK_Escape);

    // The user goes back to typing in the window in front: its Esc is its own.
    test::Hand hand;
    const qsizetype away = velto.log.size();
    hand.step(QPoint(1450, 700));
    ASSERT_TRUE(velto.saysAfter(away, "Esc devolvido")) << velto.since(away).toStdString();
    ASSERT_TRUE(front.type(XK_Escape));
    int reached = 0;
    EXPECT_TRUE(test::waitFor([&] { return (reached += front.presses(XK_Escape)) > 0; }, 3000))
        << "the open result took the Esc typed in the window in front";
    ASSERT_FALSE(velto.since(from).contains("contextual(dropResult) → collapsed")) << velto.since(from).toStdString();

    // Over the result, Esc closes it.
    const qsizetype back = velto.log.size();
    hand.step(actions + QPoint(0, 20));
    ASSERT_TRUE(velto.saysAfter(back, "Esc tomado para o painel aberto")) << velto.since(back).toStdString();
    const qsizetype beforeEscape = velto.log.size();
    ASSERT_TRUE(front.type(XK_Escape));
    EXPECT_TRUE(velto.saysAfter(beforeEscape, "contextual(dropResult) → collapsed", 5000))
        << velto.since(beforeEscape).toStdString();
    EXPECT_EQ(front.focus(), front.window) << "the panel took the keyboard";
    EXPECT_EQ(front.presses(XK_Escape), 0) << "the press closed the result";
    shot("15-binary-closed-by-escape");

    // Given back at once: the next Esc is the front window's.
    ASSERT_TRUE(front.type(XK_Escape));
    reached = 0;
    EXPECT_TRUE(test::waitFor([&] { return (reached += front.presses(XK_Escape)) > 0; }, 3000));
    source->waitForFinished(8000);
}

// "Editar" and "Reorganizar" close the notch before their window opens, also when picked at once
// after the pointer came onto the tray, and the notch stays closed while that window comes up with
// the pointer resting where the tray was.
TEST(TraySession, EditAndReorganizeLeaveTheNotchClosedUnderTheirWindow) {
    test::ScratchDir dir;
    const QString png = dir.file("foto.png");
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(png));
    const QString pdf = dir.file("doc.pdf");
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, "um");
        writer.newPage();
        painter.drawText(100, 100, "dois");
    }
    test::RunningApp app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    NotchViewModel& model = app.window().model();
    const struct {
        QString file, tool;
        QList<QWidget*> (*windows)();
    } cases[] = {{png, "Editar", &AnnotationEditorWindow::windows}, {pdf, "Reorganizar", &PDFOrganizerWindow::windows}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        dragThroughZones(app, {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(c.file).toString()}}, {Zone::actions});
        TrayView* tray = nullptr;
        ASSERT_TRUE(test::waitFor([&] {
            for (TrayView* shown : app.root()->findChildren<TrayView*>())
                if (shown->isVisible() && shown->mode() == ShelfListing::Mode::result) tray = shown;
            return model.presentation() == P::dropResult() && tray;
        }));
        MoreActionRow* row = nullptr;
        for (auto* r : tray->columnRows())
            if (r->title() == c.tool) row = r;
        ASSERT_TRUE(row);
        QScrollArea* column = nullptr;
        for (QWidget* w = row; w && !column; w = w->parentWidget()) column = qobject_cast<QScrollArea*>(w);
        ASSERT_TRUE(column);
        column->ensureWidgetVisible(row);
        QTest::qWait(100);
        const QPoint at = row->mapToGlobal(row->rect().center());

        QStringList seen;
        const auto watch = QObject::connect(&model, &NotchViewModel::stateChanged, &model,
                                            [&] { seen << NotchViewModel::describe(model.presentation()); });
        // A quick hand: onto the row and a click at once.
        test::Hand hand;
        hand.moveTo(at);
        hand.press();
        hand.release();
        ASSERT_TRUE(test::waitFor([&] { return c.windows().size() == 1; }, 10000));
        QWidget* window = c.windows().front();
        ASSERT_TRUE(test::waitFor([&] { return window->isActiveWindow(); }));
        hand.step(at + QPoint(3, 1));
        hand.step(at + QPoint(-2, 2));
        EXPECT_EQ(seen, QStringList{"collapsed"});
        EXPECT_EQ(model.presentation(), P::collapsed());
        QObject::disconnect(watch);
        window->close();
        ASSERT_TRUE(test::waitFor([&] { return c.windows().isEmpty(); }));
    }
}

// A long duplicate runs beside the panel: the panel keeps answering while the data is copied, and
// "Cancelar" in Activity stops it, leaving only whole copies.
TEST(TraySession, ALongDuplicateLeavesThePanelLiveAndCancelLeavesNoPartialFile) {
    test::RunningApp app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    test::ScratchDir dir;
    ShelfStore& shelf = app.services().shelf();
    // Four files of 300 MB, so that the copy is still under way when the user gets to Activity.
    // They are sparse, so only the copies take room on the disk: at most the four of them.
    constexpr qint64 kSize = 300LL << 20;
    const QStorageInfo volume(QDir::homePath());  // the notch folder lies in the home folder
    if (volume.bytesAvailable() < 5 * kSize)
        GTEST_SKIP() << "the disk has " << volume.bytesAvailable() / (1 << 20) << " MB free, the copies need 1500";
    QStringList sources;
    for (const char* name : {"filme.bin", "backup.bin", "imagem do disco.bin", "gravação.bin"}) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kSize));
        f.close();
        ASSERT_TRUE(shelf.moveIn(dir.file(name)));
    }
    for (const ShelfItem& item : shelf.items()) sources << item.file()->path;
    ASSERT_EQ(sources.size(), 4);

    app.services().commands().openModule(ShelfModule::moduleID);
    ShelfView* view = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (view = app.find<ShelfView>()) && view->isVisible(); }));
    ASSERT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }));
    ModuleTab* activityTab = nullptr;
    for (ModuleTab* tab : app.root()->findChildren<ModuleTab*>())
        if (tab->module() && tab->module()->id() == ActivityModule::moduleID && tab->isVisible()) activityTab = tab;
    ASSERT_TRUE(activityTab);
    const QPoint tabAt = activityTab->mapToGlobal(activityTab->rect().center());

    view->tray()->actions().open(SmartTool::duplicate);
    ASSERT_EQ(app.services().jobs().runningCount(), 1);

    // While the data is copied, a tab click switches modules at once.
    test::Hand hand;
    NotchViewModel& model = app.window().model();
    hand.step(tabAt, 80);
    // The panel takes the pointer once its monitor has seen it arrive, as under a user's hand.
    NotchPanel& panel = app.window().panel();
    ASSERT_TRUE(test::waitFor([&] { return panel.inputArea().contains(panel.mapFromGlobal(tabAt)); }, 2000));
    hand.press();
    QTest::qWait(30);
    QElapsedTimer switched;
    switched.start();
    hand.release();
    ASSERT_TRUE(test::waitFor([&] { return model.selectedModuleID() == ActivityModule::moduleID; }, 2000));
    EXPECT_LT(switched.elapsed(), 200);

    ActivityView* activity = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (activity = app.find<ActivityView>()) && !activity->liveRows().isEmpty(); }));
    LiveActivityRow* row = activity->liveRows().front();
    ASSERT_TRUE(row->cancelButton());
    ASSERT_EQ(app.services().jobs().runningCount(), 1) << "the copy ended before it could be cancelled";
    // The row may still be sliding in: its button is pressed as the user's click would.
    ASSERT_TRUE(row->cancelButton()->isVisible());
    row->cancelButton()->click();
    ASSERT_TRUE(test::waitFor([&] { return app.services().jobs().runningCount() == 0; }, 20000));
    ASSERT_FALSE(app.services().activity().history().isEmpty());
    EXPECT_EQ(app.services().activity().history().front().title, "Duplicando: cancelado");

    // Only whole copies remain: the one cut short is gone, and nothing hidden is left behind.
    const QDir notch(QFileInfo(sources.front()).path());
    const QFileInfoList copies = notch.entryInfoList({QStringLiteral("*cópia*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& copy : copies) EXPECT_EQ(copy.size(), kSize) << copy.filePath().toStdString();
    EXPECT_LT(copies.size(), 4);
    EXPECT_TRUE(notch.entryList({QStringLiteral(".velto*")}, QDir::Files | QDir::Hidden).isEmpty());
}
