// The new-mail banner: what it shows for each kind of message, its buttons, the copy with its
// concealed clipboard and delayed close, and what a click does.

#include "MailViewFixture.h"

#include "support/QtPrinters.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace velto {
namespace {

using test::MailViews;

QStringList titles(const MailBannerView& view) {
    QStringList out;
    for (auto* b : view.actionButtons()) out << b->title();
    return out;
}

struct Banner : MailViews {
    MailAccount a = test::mailAccount("ana@example.com");
    Banner() { make({a}); }
    std::unique_ptr<MailBannerView> show(const MailMessage& m, qint64 extra = 0) {
        banner.show({m});
        auto view = std::make_unique<MailBannerView>(*service, banner, settings, workspace, pasteboard, commands,
                                                     clock, m, extra);
        host(view.get(), {560, MailBannerView::kHeight});
        return view;
    }
};

TEST(MailBannerView, ACodeAndALinkGiveTheCodeRowWithTheProminentCopy) {
    Banner b;
    MailMessage m = b.message(b.a, 7, 1, false, "482913");
    m.signInLink = QUrl("https://login.example.com/magic");
    m.from = MailAddress({}, "seguranca@banco.example");
    auto view = b.show(m);
    ASSERT_TRUE(view->codeLabel());
    EXPECT_EQ(view->codeLabel()->text(), "482 913");
    ASSERT_TRUE(view->copyButton());
    EXPECT_TRUE(view->copyButton()->isProminent());
    EXPECT_FALSE(view->actionButton("Entrar")->isProminent());
    EXPECT_EQ(titles(*view), (QStringList{"Entrar", "Responder", "Lido", "Apagar"})) << "no archive while none is known";
    EXPECT_EQ(view->actionButton("Apagar")->toolTip(), "Mover para o Lixo");
    EXPECT_EQ(view->senderText()->text(), "seguranca@banco.example");
    EXPECT_EQ(view->accessibleName(), "E-mail de seguranca@banco.example: Assunto 7");
    EXPECT_FALSE(view->accountText()) << "one account: no account line";
    EXPECT_EQ(view->height(), 126);
}

TEST(MailBannerView, ALinkAloneIsTheProminentActionAndThePreviewFollowsTheSetting) {
    Banner b;
    b.service->load(b.a.id, {}, 7, MailMailboxes{"Arquivo", "Lixo", std::nullopt});
    MailMessage m = b.message(b.a, 7, 1);
    m.signInLink = QUrl("https://login.example.com/magic");
    m.snippet = "Clique para entrar na sua conta.";
    auto view = b.show(m);
    EXPECT_FALSE(view->codeLabel());
    EXPECT_TRUE(view->actionButton("Entrar")->isProminent());
    EXPECT_EQ(titles(*view), (QStringList{"Entrar", "Responder", "Lido", "Arquivar", "Apagar"}));
    ASSERT_TRUE(view->previewText());
    EXPECT_EQ(view->previewText()->text(), m.snippet);

    b.settings.update([](AppSettings& s) { s.mailShowsPreview = false; });
    auto quiet = b.show(m);
    EXPECT_FALSE(quiet->previewText());
    EXPECT_EQ(quiet->height(), 126);
    // The code still shows with the preview off.
    auto code = b.show(b.message(b.a, 8, 1, false, "1234"));
    EXPECT_TRUE(code->codeLabel());
}

TEST(MailBannerView, TheCountBadgeAndTheAccountLine) {
    Banner b;
    const auto other = test::mailAccount("bia@example.com");
    b.make({b.a, other});
    for (auto [extra, tip] : {std::pair<qint64, QString>{0, ""}, {1, "Mais 1 mensagem nova"}, {3, "Mais 3 mensagens novas"}}) {
        auto view = b.show(b.message(b.a, 7, 1), extra);
        EXPECT_EQ(view->badge()->isVisible(), extra >= 1);
        if (extra >= 1) {
            EXPECT_EQ(view->badgeText()->text(), "+" + QString::number(extra));
            EXPECT_EQ(view->badge()->toolTip(), tip);
        }
        ASSERT_TRUE(view->accountText());
        EXPECT_EQ(view->accountText()->text(), "ana@example.com");
    }
    MailMessage orphan = b.message(b.a, 9, 1);
    orphan.accountID = QUuid::createUuid();
    EXPECT_FALSE(b.show(orphan)->accountText());
    // The state's count changing under the same message updates the badge.
    const MailMessage m = b.message(b.a, 7, 1);
    auto view = b.show(m);
    b.banner.show({m, b.message(b.a, 6, 2), b.message(b.a, 5, 3)});
    EXPECT_EQ(view->badgeText()->text(), "+2");
}

TEST(MailBannerView, CopyingPutsTheBareCodeOnAConcealedClipboardAndClosesAfterAMoment) {
    Banner b;
    const MailMessage m = b.message(b.a, 7, 1, false, "482913");
    b.service->load(b.a.id, {m}, 7, {});
    test::actionServer(b.servers.push());
    auto view = b.show(m);
    MailViews::click(view->copyButton());
    EXPECT_EQ(b.pasteboard.text(), "482913");
    EXPECT_TRUE(b.pasteboard.types().contains("org.nspasteboard.ConcealedType"));
    EXPECT_EQ(b.pasteboard.data("x-kde-passwordManagerHint"), "secret");
    EXPECT_TRUE(view->copyButton()->isCopied());
    EXPECT_EQ(view->copyButton()->title(), "Copiado");
    EXPECT_TRUE(b.service->usedSignIns().contains(m.id()));
    EXPECT_TRUE(b.service->messages().front().isRead);
    b.clock.advance(0.85);
    EXPECT_TRUE(b.banner.current());
    b.clock.advance(0.1);
    EXPECT_FALSE(b.banner.current());
    b.clock.advance(0.7);
    EXPECT_EQ(view->copyButton()->title(), "Copiar");
    ASSERT_TRUE(b.waitFor([&] { return b.serversClosed(1); }));
}

TEST(MailBannerView, ANewerMessageThatArrivedDuringTheCopyStaysUp) {
    Banner b;
    const MailMessage m = b.message(b.a, 7, 1, false, "482913");
    auto view = b.show(m);
    MailViews::click(view->copyButton());
    b.clock.advance(0.5);
    const MailMessage newer = b.message(b.a, 8, 0.1);
    b.banner.show({newer});
    b.clock.advance(0.5);
    ASSERT_TRUE(b.banner.current());
    EXPECT_EQ(b.banner.current()->id(), newer.id());
}

TEST(MailBannerView, ActionsCloseTheBannerAtOnce) {
    Banner b;
    MailMessage m = b.message(b.a, 7, 1);
    m.from = MailAddress("Bia", "bia@example.com");
    m.subject = "Pedido #12 & mais";
    b.service->load(b.a.id, {m}, 7, {});
    test::actionServer(b.servers.push());
    auto view = b.show(m);
    MailViews::click(view->actionButton("Lido"));
    EXPECT_FALSE(b.banner.current());
    EXPECT_TRUE(b.service->messages().front().isRead) << "marked before the server answered";

    auto reply = b.show(m);
    MailViews::click(reply->actionButton("Responder"));
    EXPECT_FALSE(b.banner.current());
    ASSERT_EQ(b.workspace.opened.size(), 1u);
    EXPECT_EQ(b.workspace.opened[0].toEncoded(), "mailto:bia@example.com?subject=Re:%20Pedido%20%2312%20%26%20mais");

    auto closing = b.show(m);
    MailViews::click(closing->closeButton());
    EXPECT_FALSE(b.banner.current());
    EXPECT_TRUE(b.commands.calls().empty());
    ASSERT_TRUE(b.waitFor([&] { return b.serversClosed(1); }));
}

TEST(MailBannerView, AClickOnTheBannerOpensTheMailModuleAndThePointerHoldsIt) {
    Banner b;
    auto view = b.show(b.message(b.a, 7, 1));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(view.get(), &enter);
    EXPECT_TRUE(b.banner.isHovering());
    b.clock.advance(30);
    EXPECT_TRUE(b.banner.current());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(b.banner.isHovering());
    MailViews::click(view.get(), QPoint(300, 60));
    EXPECT_FALSE(b.banner.current());
    EXPECT_EQ(b.commands.calls(), std::vector<QString>{"module mail"});
}

}  // namespace
}  // namespace velto
