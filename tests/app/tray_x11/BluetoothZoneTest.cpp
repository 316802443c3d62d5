// The drop tray's Bluetooth zone in the running application, over stand-ins for this machine's
// Bluetooth: python3-dbusmock's bluez5 on the test system bus and obexd's (tests/support/
// obex_push.py) on the session bus. Another application drags a file onto the zone: one paired
// device gets it, several are offered in a menu by name, and every state in which nothing can be
// sent says why in the feed, the file left where it was. The pictures (zone, menu, unavailable,
// each dark and light) are written beside the test binary (tests/tray_x11/).

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "support/DBusMock.h"
#include "support/RunningApp.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "ui/modules/shelf/TrayTiles.h"
#include "ui/modules/shelf/TrayView.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;
using Zone = NotchViewModel::DropZone;

namespace {

const QRect kSource(300, 600, 200, 200);
const QString kAna = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString kBia = QStringLiteral("AA:BB:CC:DD:EE:02");
constexpr int kPhoneClass = 5898764;

QString devicePath(const QString& address) { return "/org/bluez/hci0/dev_" + QString(address).replace(':', '_'); }

// A machine with a powered adapter, Ana's paired phone, obexd, and the running application.
struct Machine {
    test::ScratchDir dir;
    test::DBusMock obex;
    test::DBusMock bluez{"bluez5"};
    test::RunningApp app;

    Machine()
        : obex(test::DBusMock::File{"obex_push.py", "org.bluez.obex", false},
               QStringLiteral(R"({"Inbox": "%1"})").arg(dir.path() + "/recebidos")) {
        QDir(dir.path()).mkpath("recebidos");
        bluez.mock("/org/bluez", "AddAdapter", {"hci0", "notebook"});
        pair(kAna, "Celular da Ana");
        EXPECT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    }
    void pair(const QString& address, const QString& name) {
        bluez.mock("/org/bluez", "AddDevice", {"hci0", address, name});
        bluez.mock("/org/bluez", "PairDevice", {"hci0", address, kPhoneClass});
    }
    void theme(bool light) {
        app.services().settings().update(
            [light](AppSettings& s) { s.theme = light ? ThemePreference::light : ThemePreference::dark; });
    }
    ~Machine() {
        if (m_source) m_source->waitForFinished(8000);
    }
    QString received(const QString& name) const { return dir.file("recebidos/" + name); }
    qsizetype said() { return app.services().activity().history().size(); }
    // The feed's next line after `seen` lines.
    std::optional<ActivityEvent> next(qsizetype seen, int ms = 20000) {
        ActivityCenter& feed = app.services().activity();
        if (!test::waitFor([&] { return feed.history().size() > seen; }, ms)) return std::nullopt;
        return feed.history().front();
    }

    // Another application drags `file` onto the Bluetooth zone and lets go; `over` runs while it
    // rests there.
    void dropOnBluetooth(const QString& file, const std::function<void()>& over = {}) {
        if (m_source) m_source->waitForFinished(8000);
        auto source = test::startHelper("Helper.DragSource", {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(file).toString()}});
        QByteArray out;
        ASSERT_TRUE(test::waitForLine(*source, "ready", out));
        test::Hand hand;
        hand.pressAndWalkToNotch(kSource);
        ASSERT_TRUE(test::waitFor([&] { return app.window().model().presentation() == P::dropTarget(); }));
        const QPoint at = test::zoneCentre(app.window(), Zone::airdrop);
        hand.step(at + QPoint(-3, 0));
        hand.step(at);
        ASSERT_TRUE(test::waitFor([&] { return app.window().model().currentDropZone() == Zone::airdrop; }));
        if (over) over();
        hand.release();
        ASSERT_TRUE(test::waitForLine(*source, "dropped", out));
        // It ends on its own; the feed's line may come first and is looked at while it shows.
        m_source = std::move(source);
        EXPECT_TRUE(test::waitFor([&] { return app.window().model().presentation() != P::dropTarget(); }));
    }

private:
    std::unique_ptr<QProcess> m_source;
};

QImage shot(const QString& name) {
    QTest::qWait(450);  // the springs settle
    QImage img = test::screenshot(QStringLiteral("tray_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

QMenu* popup() {
    QMenu* menu = nullptr;
    test::waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 15000);
    return menu;
}

}  // namespace

TEST(BluetoothZone, OneDeviceGetsTheFileAndSeveralAreOfferedByName) {
    Machine m;
    const QString pdf = m.dir.file("relatório anual.pdf");
    test::writeAll(pdf, "%PDF-1.4\n" + QByteArray(3000, 'r'));

    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        m.theme(light);
        const QString palette = light ? "light" : "dark";
        QFile::remove(m.received("relatório anual.pdf"));
        if (light) m.bluez.set(devicePath(kBia), "org.bluez.Device1", "Paired", false);

        // One paired device that takes files: the file goes straight to it.
        qsizetype seen = m.said();
        m.dropOnBluetooth(pdf, [&] {
            TrayView* tray = m.app.find<TrayView>();
            ASSERT_TRUE(tray);
            EXPECT_EQ(tray->headerTitle(), "Solte em Bluetooth, Ações ou No notch (guarda o arquivo aqui)");
            EXPECT_EQ(tray->airDropTile()->accessibleName(), "Bluetooth");
            EXPECT_TRUE(tray->airDropTile()->isHighlighted());
            shot("15-bluetooth-zone-" + palette);
        });
        auto line = m.next(seen);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->title, "Enviado para Celular da Ana");
        EXPECT_EQ(line->detail, "relatório anual.pdf");
        EXPECT_EQ(test::readAll(m.received("relatório anual.pdf")), test::readAll(pdf));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "nobody was asked";
        shot("16-bluetooth-sent-" + palette);
        EXPECT_TRUE(QFile::exists(pdf));

        // Several: a menu by name at the pointer; the one clicked gets the file.
        if (light) m.bluez.set(devicePath(kBia), "org.bluez.Device1", "Paired", true);
        else m.pair(kBia, "Bia");
        QFile::remove(m.received("relatório anual.pdf"));
        seen = m.said();
        m.dropOnBluetooth(pdf);
        QMenu* menu = popup();
        ASSERT_TRUE(menu);
        QStringList names;
        for (QAction* action : menu->actions()) names << action->text();
        EXPECT_EQ(names, (QStringList{"Bia", "Celular da Ana"}));
        shot("17-bluetooth-devices-" + palette);
        test::Hand hand;
        const QRect bia = menu->actionGeometry(menu->actions().front());
        hand.click(menu->mapToGlobal(bia.center()));
        line = m.next(seen);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->title, "Enviado para Bia");
        EXPECT_EQ(test::readAll(m.received("relatório anual.pdf")), test::readAll(pdf));
        const auto sessions = m.obex.methodCalls("/org/bluez/obex", "CreateSession");
        ASSERT_FALSE(sessions.isEmpty());
        EXPECT_EQ(sessions.back().value(0).toString(), kBia);
    }
}

TEST(BluetoothZone, WhenNothingCanBeSentTheFeedSaysWhyAndTheFileStays) {
    Machine m;
    const QString pdf = m.dir.file("contrato.pdf");
    const QByteArray bytes = "%PDF-1.4\n" + QByteArray(4000, 'c');
    test::writeAll(pdf, bytes);

    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        const char* title;
        const char* detail;
    };
    const Case cases[] = {
        {"powered-off", [&] { m.bluez.set("/org/bluez/hci0", "org.bluez.Adapter1", "Powered", false); },
         [&] { m.bluez.set("/org/bluez/hci0", "org.bluez.Adapter1", "Powered", true); }, "Bluetooth indisponível",
         "Ligue o Bluetooth."},
        {"no-device", [&] { m.bluez.set(devicePath(kAna), "org.bluez.Device1", "Paired", false); },
         [&] { m.bluez.set(devicePath(kAna), "org.bluez.Device1", "Paired", true); }, "Bluetooth indisponível",
         "Nenhum dispositivo pareado recebe arquivos."},
        {"no-obexd", [&] { m.obex.freeze(true); }, [&] { m.obex.freeze(false); }, "Bluetooth indisponível",
         "O serviço de envio (obexd) não respondeu."},
        // Declined on the phone, or the link lost, halfway through.
        {"fails-midway",
         [&] { m.obex.call("/org/bluez/obex", "org.bluez.obex.PushMock", "SetOutcome", {kAna, "error"}); },
         [&] { m.obex.call("/org/bluez/obex", "org.bluez.obex.PushMock", "SetOutcome", {kAna, "complete"}); },
         "Enviar para Celular da Ana: falhou",
         "O envio de “contrato.pdf” não terminou: recusado em Celular da Ana ou conexão perdida."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const qsizetype seen = m.said();
        m.dropOnBluetooth(pdf);
        const auto line = m.next(seen);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->title, QString::fromUtf8(c.title));
        EXPECT_EQ(line->detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(line->style, FeedbackStyle::error);
        EXPECT_EQ(test::readAll(pdf), bytes);
        EXPECT_FALSE(QFile::exists(m.received("contrato.pdf")));
        if (QByteArray(c.name) == "powered-off") {
            QTest::qWait(500);  // the dropped file's flight into the notch
            shot("18-bluetooth-unavailable-dark");
            m.theme(true);
            shot("19-bluetooth-unavailable-light");
            m.theme(false);
        }
        c.undo();
    }
}
