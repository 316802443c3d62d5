#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "platform/memory/MemoryNearbySend.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/devices/NearbySender.h"

#include <QThreadPool>

#include <gtest/gtest.h>

using namespace velto;
using Unavailable = NearbySend::Unavailable;
using Failure = NearbySend::Failure;

namespace {

const NearbySend::Device kAna{"/org/bluez/hci0/dev_1", "AA:BB:CC:DD:EE:01", "Celular da Ana"};
const NearbySend::Device kBia{"/org/bluez/hci0/dev_2", "AA:BB:CC:DD:EE:02", "Bia"};

struct Sender : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    JobCenter jobs{activity, clock};
    MemoryNearbySend nearby;
    NearbySender sender{nearby, jobs, activity, clock};
    std::optional<QList<NearbySend::Device>> offered;

    QUrl file(const QString& name, const QByteArray& bytes) {
        test::writeAll(dir.file(name), bytes);
        return QUrl::fromLocalFile(dir.file(name));
    }
    // Offers the items; with several devices the one named `pick` is chosen.
    void offer(const QList<QUrl>& items, const QString& pick = {}) {
        sender.offer(items, [this, pick](const QList<NearbySend::Device>& devices, auto choose) {
            offered = devices;
            for (const auto& d : devices)
                if (d.name == pick) choose(d);
        });
    }
    // Waits for the feed's next line.
    std::optional<ActivityEvent> next(qsizetype seen) {
        QTest::qWaitFor([&] { return activity.history().size() > seen; }, 10000);
        if (activity.history().size() <= seen) return std::nullopt;
        return activity.history().front();
    }
};

}  // namespace

TEST_F(Sender, WithNoUseableDeviceTheFeedSaysWhyAndNothingIsSent) {
    const QUrl photo = file("foto.jpg", "jpeg");
    const struct {
        Unavailable why;
        const char* reason;
    } cases[] = {
        {Unavailable::noAdapter, "Ligue o Bluetooth."},
        {Unavailable::poweredOff, "Ligue o Bluetooth."},
        {Unavailable::noReceiver, "Nenhum dispositivo pareado recebe arquivos."},
        {Unavailable::noService, "O serviço de envio (obexd) não respondeu."},
    };
    for (const auto& c : cases) {
        nearby.setReceivers(std::unexpected(c.why));
        const qsizetype seen = activity.history().size();
        offer({photo});
        const auto said = next(seen);
        ASSERT_TRUE(said) << c.reason;
        EXPECT_EQ(said->title, "Bluetooth indisponível");
        EXPECT_EQ(said->detail, QString::fromUtf8(c.reason));
        EXPECT_EQ(said->style, FeedbackStyle::error);
        EXPECT_EQ(said->symbol, "dot.radiowaves.up.forward");
    }
    EXPECT_TRUE(nearby.sent().isEmpty());
    EXPECT_EQ(test::readAll(dir.file("foto.jpg")), "jpeg");
}

TEST_F(Sender, OneDeviceGetsTheFilesAtOnceAndTheFeedSaysSo) {
    nearby.setReceivers(QList<NearbySend::Device>{kAna});
    const QUrl a = file("relatório.pdf", QByteArray(1000, 'r'));
    const QUrl b = file("foto.jpg", QByteArray(200, 'f'));
    offer({a, QUrl("https://exemplo.com.br"), b});
    const auto said = next(0);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->title, "Enviado para Celular da Ana");
    EXPECT_EQ(said->detail, "2 arquivos");
    EXPECT_EQ(said->style, FeedbackStyle::success);
    EXPECT_FALSE(offered);  // nobody was asked
    ASSERT_EQ(nearby.sent().size(), 1);
    EXPECT_EQ(nearby.sent()[0].device, kAna);
    EXPECT_EQ(nearby.sent()[0].files, (QStringList{a.toLocalFile(), b.toLocalFile()}));
}

TEST_F(Sender, SeveralDevicesAreOfferedByNameAndTheChosenOneGetsTheFile) {
    nearby.setReceivers(QList<NearbySend::Device>{kBia, kAna});
    const QUrl a = file("nota.txt", "olá");
    offer({a}, "Celular da Ana");
    const auto said = next(0);
    ASSERT_TRUE(said);
    ASSERT_TRUE(offered);
    EXPECT_EQ(*offered, (QList<NearbySend::Device>{kBia, kAna}));
    EXPECT_EQ(said->title, "Enviado para Celular da Ana");
    EXPECT_EQ(said->detail, "nota.txt");
    ASSERT_EQ(nearby.sent().size(), 1);
    EXPECT_EQ(nearby.sent()[0].device, kAna);

    // Nothing chosen: nothing sent, nothing said.
    offered.reset();
    offer({a});
    ASSERT_TRUE(QTest::qWaitFor([&] { return offered.has_value(); }));
    QTest::qWait(100);
    EXPECT_EQ(nearby.sent().size(), 1);
    EXPECT_EQ(activity.history().size(), 1);
}

TEST_F(Sender, FoldersAreRefusedAndTheFilesBesideThemStillGo) {
    nearby.setReceivers(QList<NearbySend::Device>{kAna});
    QDir(dir.path()).mkpath("Fotos da viagem");
    const QUrl folder = QUrl::fromLocalFile(dir.file("Fotos da viagem"));
    offer({folder});
    const auto refused = next(0);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, "Pastas não vão por Bluetooth");
    EXPECT_EQ(refused->detail, "O Bluetooth envia só arquivos: Fotos da viagem.");
    QTest::qWait(100);
    EXPECT_EQ(nearby.receiverQueries(), 0);  // only a folder: nothing to look for

    const QUrl a = file("mapa.png", "png");
    offer({folder, a});
    ASSERT_TRUE(QTest::qWaitFor([&] { return activity.history().size() == 3; }, 10000));
    EXPECT_EQ(activity.history().front().title, "Enviado para Celular da Ana");
    ASSERT_EQ(nearby.sent().size(), 1);
    EXPECT_EQ(nearby.sent()[0].files, QStringList{a.toLocalFile()});
}

TEST_F(Sender, AFailedOrCancelledSendIsReportedAndTheFilesStayAsTheyWere) {
    nearby.setReceivers(QList<NearbySend::Device>{kAna});
    const QUrl a = file("contrato.pdf", QByteArray(800, 'c'));
    const struct {
        Failure failure;
        const char* title;
        const char* detail;
    } cases[] = {
        {{Failure::Kind::interrupted, {}, {}}, "Enviar para Celular da Ana: falhou",
         "O envio de “contrato.pdf” não terminou: recusado em Celular da Ana ou conexão perdida."},
        {{Failure::Kind::unreachable, {}, "Host is down"}, "Enviar para Celular da Ana: falhou",
         "Não foi possível conectar a Celular da Ana (Host is down)."},
        {{Failure::Kind::refused, {}, {}}, "Enviar para Celular da Ana: falhou", "O serviço de envio recusou “contrato.pdf”."},
        {{Failure::Kind::noService, {}, {}}, "Enviar para Celular da Ana: falhou", "O serviço de envio (obexd) não respondeu."},
    };
    for (const auto& c : cases) {
        nearby.setFailure(c.failure);
        const qsizetype seen = activity.history().size();
        offer({a});
        const auto said = next(seen);
        ASSERT_TRUE(said) << c.title;
        EXPECT_EQ(said->title, QString::fromUtf8(c.title));
        EXPECT_EQ(said->detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(said->style, FeedbackStyle::error);
    }

    // "Cancelar" beside the notch: the send under way stops.
    nearby.setFailure(std::nullopt);
    nearby.setHoldUntilCancelled(true);
    const qsizetype seen = activity.history().size();
    const QString id = sender.send(kAna, {a.toLocalFile()});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& live : activity.live())
            if (live.id == id && live.progress && *live.progress > 0) return true;
        return false;
    }, 10000));
    const auto live = std::find_if(activity.live().begin(), activity.live().end(), [&](const auto& l) { return l.id == id; });
    EXPECT_EQ(live->title, "Enviar para Celular da Ana");
    EXPECT_EQ(live->detail, "contrato.pdf");
    EXPECT_TRUE(live->isCancellable);
    activity.cancel(id);
    const auto said = next(seen);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->title, "Enviar para Celular da Ana: cancelado");
    EXPECT_EQ(test::readAll(a.toLocalFile()), QByteArray(800, 'c'));
}
