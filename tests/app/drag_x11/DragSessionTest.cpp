// Drags from another application over the notch of the real binary, offering what programs
// offer: a file list alone (Qt's setUrls: three types, so the source need not list them anywhere
// the notch can read before the drop target is reached), a file list with its text, the long
// list of a file manager, and pictures, which leave the notch shut; and a file dropped on the
// Bluetooth zone, which reaches the paired device of the bluez5 and obexd stand-ins. The pictures
// of the first drop are written beside the test binary (tests/drag_x11/).

#include "core/persistence/DataCipher.h"
#include "platform/linux/KeychainSecretStore.h"
#include "support/DBusMock.h"
#include "support/RunningApp.h"
#include "support/VeltoProcess.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"

#include "system/security/KeychainKeyStore.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace velto;
using Zone = NotchViewModel::DropZone;

namespace {

const QRect kSource(300, 600, 200, 200);

// What the other application puts on its drag, by VELTO_OFFER.
QMimeData* offer(const QString& kind, const QList<QUrl>& files) {
    auto* data = new QMimeData;
    QStringList lines;
    for (const QUrl& url : files) lines << url.toString();
    if (kind == "uris") {
        data->setUrls(files);
    } else if (kind == "uris+text") {
        data->setUrls(files);
        data->setText(lines.join('\n'));
    } else if (kind == "file-manager") {
        // As a GTK file manager offers a selection.
        data->setData("x-special/gnome-icon-list", lines.join("\r\n").toUtf8());
        data->setData("text/uri-list", (lines.join("\r\n") + "\r\n").toUtf8());
        data->setData("text/plain;charset=utf-8", lines.join('\n').toUtf8());
        data->setData("application/x-kde4-urilist", (lines.join("\r\n") + "\r\n").toUtf8());
        data->setData("x-special/gnome-copied-files", ("copy\n" + lines.join('\n')).toUtf8());
    } else if (kind == "raw-uris") {
        // As some programs offer their files: the paths as they are, not percent-encoded ("é", " ").
        QByteArray list;
        for (const QUrl& url : files) list += "file://" + url.toLocalFile().toUtf8() + "\r\n";
        data->setData("text/uri-list", list);
    } else if (kind == "png") {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        data->setData("image/png", png);
    } else if (kind == "image") {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        data->setImageData(picture);
    }
    return data;
}

}  // namespace

// Another application: a window that starts a drag of VELTO_OFFER when pressed, with the files of
// VELTO_DRAG_URLS (one address per line).
TEST(Helper, OfferingSource) {
    if (!test::isHelper("Helper.OfferingSource")) GTEST_SKIP() << "another application for the drag tests";
    test::serveDragSource(kSource, [] {
        QList<QUrl> files;
        for (const QString& line : qEnvironmentVariable("VELTO_DRAG_URLS").split('\n', Qt::SkipEmptyParts)) files << QUrl(line);
        return offer(qEnvironmentVariable("VELTO_OFFER"), files);
    });
}

TEST(DragSession, EveryFileDragReachesTheNotchAndPicturesAreNotTaken) {
    // Where "Ações" lies for a notch on this screen, learnt from one built here.
    QPoint actions;
    {
        test::RunningApp probe;
        ASSERT_TRUE(test::waitFor([&] { return probe.window().panel().isVisible(); }));
        actions = test::zoneCentre(probe.window(), Zone::actions, 40);
    }
    QTest::qWait(300);

    test::ScratchDir dir;
    const QStringList pdfs{dir.file("contrato.pdf"), dir.file("anexo técnico.pdf")};
    QStringList urls;
    for (const QString& pdf : pdfs) {
        test::writeAll(pdf, "%PDF-1.4\n");
        urls << QUrl::fromLocalFile(pdf).toString();
    }

    // What the notch does with the drag.
    enum class Then {
        taken,    // the drop target opens and the drop on "Ações" shows the result tray
        refused,  // it opens (the source listed no types), its own enter event refuses, it closes
        shut,     // it never opens
    };
    const std::pair<const char*, Then> cases[] = {
        {"uris", Then::taken},          // a file list alone, as QMimeData::setUrls offers it
        {"uris+text", Then::taken},     // the same with a plain-text copy beside it
        {"file-manager", Then::taken},  // a file manager's long list
        {"raw-uris", Then::taken},      // addresses not percent-encoded
        {"png", Then::refused},         // one picture type, listed nowhere the watcher can read
        {"image", Then::shut},          // a picture in every format the source can write
    };

    test::VeltoProcess velto;
    for (const auto& [kind, then] : cases) {
        SCOPED_TRACE(kind);
        const qsizetype from = velto.log.size();
        auto source = test::startHelper("Helper.OfferingSource", {{"VELTO_OFFER", kind}, {"VELTO_DRAG_URLS", urls.join('\n')}});
        QByteArray said;
        ASSERT_TRUE(test::waitForLine(*source, "ready", said));
        test::Hand hand;
        hand.pressAndWalkToNotch(kSource);
        if (then != Then::shut) ASSERT_TRUE(velto.saysAfter(from, "contextual(dropTarget)")) << velto.since(from).toStdString();
        if (then == Then::refused) ASSERT_TRUE(velto.saysAfter(from, "contextual(dropTarget) → collapsed")) << velto.since(from).toStdString();
        hand.step(actions + QPoint(-4, 0), 300);
        hand.step(actions, 300);
        if (QByteArray(kind) == "uris") {
            const QImage target = test::screenshot("drag_x11", "1-uri-list-only-over-actions");
            EXPECT_TRUE(test::lit(target, QRect(960 - 400, 10, 800, 120)));
        }
        const qsizetype released = velto.log.size();
        hand.release();
        ASSERT_TRUE(test::waitForLine(*source, "dropped", said)) << said.toStdString();
        if (then == Then::taken) {
            EXPECT_TRUE(said.contains("dropped 1")) << said.toStdString();
            ASSERT_TRUE(velto.saysAfter(from, "contextual(dropResult)")) << velto.since(from).toStdString();
            if (QByteArray(kind) == "uris") {
                QTest::qWait(900);  // the first file's flight into the notch
                const QImage result = test::screenshot("drag_x11", "2-uri-list-only-result");
                EXPECT_TRUE(test::lit(result, QRect(960 - 300, 60, 600, 100)));
            }
            // A click elsewhere closes the result before the next drag.
            const qsizetype shown = velto.log.size();
            hand.click(QPoint(1500, 900));
            ASSERT_TRUE(velto.saysAfter(shown, "→ collapsed")) << velto.since(shown).toStdString();
        } else {
            EXPECT_TRUE(said.contains("dropped 0")) << said.toStdString();
            QTest::qWait(500);
            // Nothing opened again, and nothing was taken.
            EXPECT_FALSE(velto.since(released).contains("contextual(")) << velto.since(from).toStdString();
            if (then == Then::shut) EXPECT_FALSE(velto.since(from).contains("contextual(")) << velto.since(from).toStdString();
        }
        source->waitForFinished(8000);
        for (const QString& pdf : pdfs) EXPECT_TRUE(QFile::exists(pdf));
    }
}

// The real binary sends a file dropped on the Bluetooth zone to the only paired device: the
// stand-in's transfer completes, the feed keeps the line, the file stays where it was.
TEST(DragSession, AFileDroppedOnTheBluetoothZoneReachesThePairedDevice) {
    QPoint bluetooth;
    {
        test::RunningApp probe;
        ASSERT_TRUE(test::waitFor([&] { return probe.window().panel().isVisible(); }));
        bluetooth = test::zoneCentre(probe.window(), Zone::airdrop, 40);
    }
    QTest::qWait(300);

    test::ScratchDir dir;
    QDir(dir.path()).mkpath("recebidos");
    test::DBusMock obex(test::DBusMock::File{"obex_push.py", "org.bluez.obex", false},
                        QStringLiteral(R"({"Inbox": "%1"})").arg(dir.file("recebidos")));
    test::DBusMock bluez("bluez5");
    bluez.mock("/org/bluez", "AddAdapter", {"hci0", "notebook"});
    bluez.mock("/org/bluez", "AddDevice", {"hci0", "AA:BB:CC:DD:EE:01", "Celular da Ana"});
    bluez.mock("/org/bluez", "PairDevice", {"hci0", "AA:BB:CC:DD:EE:01", 5898764});
    const QString pdf = dir.file("contrato.pdf");
    const QByteArray bytes = "%PDF-1.4\n" + QByteArray(5000, 'c');
    test::writeAll(pdf, bytes);

    test::VeltoProcess velto;
    const qsizetype from = velto.log.size();
    auto source = test::startHelper("Helper.OfferingSource",
                                    {{"VELTO_OFFER", "uris"}, {"VELTO_DRAG_URLS", QUrl::fromLocalFile(pdf).toString()}});
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*source, "ready", said));
    test::Hand hand;
    hand.pressAndWalkToNotch(kSource);
    ASSERT_TRUE(velto.saysAfter(from, "contextual(dropTarget)")) << velto.since(from).toStdString();
    hand.step(bluetooth + QPoint(-4, 0), 300);
    hand.step(bluetooth, 300);
    hand.release();
    ASSERT_TRUE(test::waitForLine(*source, "dropped", said)) << said.toStdString();
    source->waitForFinished(8000);

    ASSERT_TRUE(test::waitFor([&] { return test::readAll(dir.file("recebidos/contrato.pdf")) == bytes; }, 20000))
        << velto.since(from).toStdString();
    EXPECT_EQ(test::readAll(pdf), bytes);
    // The feed's history, sealed with the key the binary keeps in the session's keyring.
    const QString history = velto.home() + "/.local/share/Velto Deck/activity-history.json";
    QByteArray lines;
    const bool kept = test::waitFor([&] {
        lines = test::readAll(history);
        if (DataCipher::isSealed(lines)) {
            const auto key = KeychainSecretStore().read(KeychainKeyStore::service, KeychainKeyStore::account);
            if (!key || !*key) return false;
            lines = DataCipher::create(**key)->open(lines).value_or(QByteArray());
        }
        return lines.contains("Enviado para Celular da Ana");
    }, 10000);
    EXPECT_TRUE(kept) << lines.toStdString();
    EXPECT_FALSE(velto.since(from).contains("contextual(dropResult)"));
}
