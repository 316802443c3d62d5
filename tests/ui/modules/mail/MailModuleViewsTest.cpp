// The Mail module's screens over a mail service of the test's own: the root's choice between the
// form and the inbox (and its width), the connect form, the inbox's header, strip and empty
// states, and the rows.

#include "MailViewFixture.h"

#include "support/QtPrinters.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/mail/MailConnectView.h"
#include "ui/modules/mail/MailInboxView.h"
#include "ui/modules/mail/MailModule.h"
#include "ui/modules/mail/MailView.h"
#include "ui/modules/mail/MailRow.h"
#include "ui/notch/ModuleContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace velto {
namespace {

using test::ImapScript;
using test::MailViews;

void type(kit::NotchTextField* field, const QString& text) {
    field->editor()->clear();
    QTest::keyClicks(field->editor(), text);
}

QStringList actionTexts(QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}

TEST(MailRoot, WithoutAccountsTheFormAsksForItsWidthAndTheFirstAccountBringsTheInbox) {
    MailViews f;
    f.make();
    MailModule module(*f.service, f.banner, f.settings, f.activity, f.workspace, f.pasteboard, f.clock);
    EXPECT_EQ(module.id(), "mail");
    EXPECT_EQ(module.title(), "E-mail");
    EXPECT_EQ(module.symbol(), "envelope");
    EXPECT_EQ(module.contentWidth(), 600.0);
    std::unique_ptr<QWidget> view(module.makeView(ModuleContext({}, f.commands)));
    auto* root = qobject_cast<MailView*>(view.get());
    f.host(root, {600, 172});
    ASSERT_TRUE(root->connectView());
    EXPECT_FALSE(root->connectView()->cancelButton());

    // A banner up while the first account is added: the inbox replaces the form by itself,
    // hiding the banner.
    f.banner.show({f.message(test::mailAccount("x@example.com"), 1, 1)});
    ImapScript(f.servers.push()).greet().login().select(0, 1).ok();
    std::atomic<int> idling{0};
    ImapScript(f.servers.push()).greet().login().list().select(0, 1).idleUntilWoken(&idling);
    MailConnectView* form = root->connectView();
    type(form->emailField(), "ana@example.com");
    type(form->passwordField(), "segredo");
    form->connectAccount();
    ASSERT_TRUE(f.waitFor([&] { return root->inboxView() != nullptr; }));
    EXPECT_FALSE(module.contentWidth());
    EXPECT_FALSE(f.banner.current());
    ASSERT_TRUE(f.waitFor([&] { return idling == 1; }));

    // Adding another and cancelling returns to the inbox, nothing changed.
    root->inboxView()->addButton()->click();
    ASSERT_TRUE(root->connectView());
    ASSERT_TRUE(root->connectView()->cancelButton());
    root->connectView()->cancelButton()->click();
    EXPECT_TRUE(root->inboxView());
    EXPECT_EQ(f.service->accounts().size(), 1u);

    // Removing the last account brings the form back, without a cancel button.
    f.service->remove(f.service->accounts().front().id);
    ASSERT_TRUE(root->connectView());
    EXPECT_FALSE(root->connectView()->cancelButton());
    EXPECT_EQ(module.contentWidth(), 600.0);
}

TEST(MailConnect, TheProviderIsRecognisedAsTheAddressIsTyped) {
    MailViews f;
    f.make();
    MailConnectView form(*f.service, f.activity, f.workspace, f.clock, false, {});
    f.host(&form, {600, 172});
    type(form.emailField(), "ana@empresa");
    EXPECT_FALSE(form.hintRow()->isVisible()) << "no dot yet";
    EXPECT_FALSE(form.serverRow()->isVisible());
    EXPECT_FALSE(form.connectButton()->isEnabled());
    type(form.emailField(), "ana@empresa.com.br");
    EXPECT_TRUE(form.serverRow()->isVisible());
    EXPECT_EQ(form.hostField()->editor()->placeholderText(), "imap.empresa.com.br");
    EXPECT_EQ(form.portField()->editor()->placeholderText(), "993");
    EXPECT_EQ(form.hintText()->text(), mailProvider::appPasswordHint(MailProvider::other));
    EXPECT_FALSE(form.createPasswordLink()->isVisible());
    type(form.emailField(), "ana@gmail.com");
    EXPECT_FALSE(form.serverRow()->isVisible());
    EXPECT_TRUE(form.hintText()->text().startsWith("Gmail: "));
    ASSERT_TRUE(form.createPasswordLink()->isVisible());
    form.createPasswordLink()->click();
    ASSERT_EQ(f.workspace.opened.size(), 1u);
    EXPECT_EQ(f.workspace.opened[0], *mailProvider::appPasswordURL(MailProvider::gmail));
    EXPECT_FALSE(form.connectButton()->isEnabled());
    type(form.passwordField(), "x");
    EXPECT_TRUE(form.connectButton()->isEnabled());
    EXPECT_EQ(form.passwordField()->editor()->echoMode(), QLineEdit::Password);
}

// The rows that come with an address of an unknown provider never push the password field: the
// server row comes in below the fields, the password stays where the pointer was going (a click
// there lands in it, not in the server field), and the form still fits the panel.
TEST(MailConnect, TheServerRowComesInWithoutMovingThePasswordField) {
    MailViews f;
    f.make();
    MailConnectView form(*f.service, f.activity, f.workspace, f.clock, true, {});  // the cancel button makes the heading its tallest
    f.host(&form, {600, 172});
    const auto laidOut = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    type(form.emailField(), "ana@empresa");
    laidOut();
    QWidget* password = form.passwordField()->editor();
    const QPoint place = password->mapTo(&form, password->rect().center());
    type(form.emailField(), "ana@empresa.com.br");
    laidOut();
    ASSERT_TRUE(form.serverRow()->isVisible());
    EXPECT_EQ(password->mapTo(&form, password->rect().center()), place);

    QWidget* under = form.childAt(place);
    ASSERT_TRUE(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&form, place));
    EXPECT_TRUE(password->hasFocus());
    EXPECT_FALSE(form.hostField()->editor()->hasFocus());

    // The introduction stays, the server's hint has its row below it with its key, and nothing
    // falls off the panel's bottom, also with a failure's two lines beside the button.
    EXPECT_EQ(form.introText()->text(), mail_texts::connectIntro);
    ASSERT_TRUE(form.hintRow()->isVisible());
    EXPECT_EQ(form.hintText()->text(), mailProvider::appPasswordHint(MailProvider::other));
    const auto bottomOf = [&](const QWidget* w) { return w->mapTo(&form, QPoint(0, w->height())).y(); };
    const auto topOf = [&](const QWidget* w) { return w->mapTo(&form, QPoint(0, 0)).y(); };
    EXPECT_GT(topOf(form.hintRow()), topOf(form.introText()));
    for (const QWidget* w : std::initializer_list<const QWidget*>{form.introText(), form.serverRow(), form.hintRow(),
                                                                   form.connectButton()})
        EXPECT_LE(bottomOf(w), 172) << w->metaObject()->className();
    ImapScript(f.servers.push())
        .greet()
        .no("[AUTHENTICATIONFAILED] Authentication failed: this server takes no password here, only an app "
            "password made in the account's security settings.");
    type(form.passwordField(), "senha");
    form.connectAccount();
    ASSERT_TRUE(f.waitFor([&] { return form.error().has_value(); }));
    laidOut();
    ASSERT_TRUE(form.errorRow()->isVisible());
    EXPECT_LE(bottomOf(form.errorRow()), 172);
    EXPECT_LE(bottomOf(form.connectButton()), 172);
    EXPECT_GE(topOf(form.errorRow()), bottomOf(form.hintRow()));
}

TEST(MailConnect, AFailedLoginShowsTheServersTextAndKeepsWhatWasTyped) {
    MailViews f;
    f.make();
    int done = 0;
    MailConnectView form(*f.service, f.activity, f.workspace, f.clock, true, [&] { ++done; });
    f.host(&form, {600, 172});
    ImapScript(f.servers.push()).greet().refuseLogin();
    type(form.emailField(), "ana@gmail.com");
    type(form.passwordField(), "abcd efgh ijkl mnop");
    QTest::keyClick(form.passwordField()->editor(), Qt::Key_Return);
    EXPECT_TRUE(form.isBusy());
    EXPECT_EQ(form.connectButton()->isBusy(), true);
    form.connectAccount();  // a second attempt while one runs does nothing
    ASSERT_TRUE(f.waitFor([&] { return !form.isBusy(); }));
    EXPECT_EQ(f.servers.made(), 1);
    // Gmail's groups of four reach the server without their spaces.
    EXPECT_EQ(f.servers.stream(0).writtenLines().front(), "n1 LOGIN \"ana@gmail.com\" \"abcdefghijklmnop\"");
    ASSERT_TRUE(form.error());
    EXPECT_EQ(*form.error(), "O servidor respondeu: Authentication failed.");
    EXPECT_TRUE(form.errorRow()->isVisible());
    EXPECT_EQ(form.passwordField()->editor()->text(), "abcd efgh ijkl mnop");
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(f.activity.history().isEmpty());

    // The next attempt clears the text; success posts "E-mail conectado", empties the password
    // field and goes back.
    ImapScript(f.servers.push()).greet().login().select(0, 1).ok();
    form.connectAccount();
    EXPECT_FALSE(form.errorRow()->isVisible());
    ASSERT_TRUE(f.waitFor([&] { return done == 1; }));
    EXPECT_EQ(form.passwordField()->editor()->text(), "");
    ASSERT_EQ(f.activity.history().size(), 1);
    const ActivityEvent& posted = f.activity.history().front();
    EXPECT_EQ(posted.title, "E-mail conectado");
    EXPECT_EQ(posted.detail, "ana@gmail.com");
    EXPECT_EQ(posted.symbol, "envelope.badge");
    EXPECT_EQ(posted.style, FeedbackStyle::success);
    EXPECT_EQ(posted.source, "mail");
}

TEST(MailConnect, ReturnWithAnAddressWithoutAtOrAnEmptyPasswordDoesNothing) {
    MailViews f;
    f.make();
    MailConnectView noAt(*f.service, f.activity, f.workspace, f.clock, false, {});
    f.host(&noAt, {600, 172});
    type(noAt.emailField(), "ana.example.com");
    type(noAt.passwordField(), "x");
    QTest::keyClick(noAt.passwordField()->editor(), Qt::Key_Return);
    MailConnectView noPassword(*f.service, f.activity, f.workspace, f.clock, false, {});
    f.host(&noPassword, {600, 172});
    type(noPassword.emailField(), "ana@example.com");
    QTest::keyClick(noPassword.passwordField()->editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(noAt.isBusy());
    EXPECT_FALSE(noPassword.isBusy());
    EXPECT_EQ(f.servers.made(), 0);
    // Return tests only for "@": an address without a dot connects, though the button stays off.
    MailConnectView noDot(*f.service, f.activity, f.workspace, f.clock, false, {});
    f.host(&noDot, {600, 172});
    type(noDot.emailField(), "ana@localhost");
    type(noDot.passwordField(), "x");
    EXPECT_FALSE(noDot.connectButton()->isEnabled());
    QTest::keyClick(noDot.passwordField()->editor(), Qt::Key_Return);
    EXPECT_TRUE(noDot.isBusy());
    ASSERT_TRUE(f.waitFor([&] { return !noDot.isBusy(); }));
}

struct Inbox : MailViews {
    MailAccount a = test::mailAccount("ana@example.com");
    MailAccount b = test::mailAccount("bia@example.com");
    std::unique_ptr<MailInboxView> view;
    Inbox() {
        make({a, b});
        view = std::make_unique<MailInboxView>(*service, settings, pasteboard, workspace, clock, [] {});
        host(view.get(), {1100, 172});
    }
};

TEST(MailInbox, HeaderCountsUnreadMailAndShowsEachAccountsState) {
    Inbox f;
    EXPECT_FALSE(f.view->unreadText()->isVisible());
    ASSERT_EQ(f.view->dots().size(), 2);
    EXPECT_EQ(f.view->dots()[0]->toolTip(), "ana@example.com: Conectando…");
    f.service->load(f.a.id, {f.message(f.a, 1, 5), f.message(f.a, 2, 4, true)}, 7, {});
    EXPECT_EQ(f.view->unreadText()->text(), "1 não lida");
    f.service->load(f.b.id, {f.message(f.b, 1, 3)}, 7, {});
    EXPECT_EQ(f.view->unreadText()->text(), "2 não lidas");
    ASSERT_EQ(f.view->rows().size(), 3);
    EXPECT_EQ(f.view->rows()[0]->message().accountID, f.b.id) << "newest first, all accounts together";
    EXPECT_FALSE(f.view->emptyState()->isVisible());
}

TEST(MailInbox, TheEmptyStateSaysWhy) {
    Inbox f;
    ASSERT_TRUE(f.view->emptyState());
    EXPECT_TRUE(f.view->emptyState()->isVisible());
    EXPECT_EQ(f.view->emptyState()->messageText()->text(), "As mensagens novas aparecem aqui e no notch.");
    f.service->start();  // both accounts connecting; no server answers, each goes offline
    ASSERT_TRUE(f.waitFor([&] {
        return f.view->emptyState()->messageText()->text() == "Sem conexão com o servidor (servidor inalcançável).";
    }));
    // The two accounts fail on workers of their own: the second dot turns orange when its own
    // attempt ends, which may come after the first one's text.
    EXPECT_TRUE(f.waitFor([&] { return f.view->dots()[1]->color() == QColor(255, 149, 0); }))
        << f.view->dots()[1]->color().name().toStdString();
}

TEST(MailInbox, TheStripOffersOneCardPerCodeUntilItIsUsedOrOld) {
    Inbox f;
    f.service->load(f.a.id, {f.message(f.a, 1, 3, false, "482913"), f.message(f.a, 2, 1, false, "482913"),
                             f.message(f.a, 3, 9, false, "777000")},
                    7, {});
    f.view->tick(f.clock.now());
    ASSERT_EQ(f.view->cards().size(), 2);
    EXPECT_EQ(f.view->cards()[0]->message().uid, 2u);
    ASSERT_TRUE(f.view->cards()[0]->codeLabel());
    EXPECT_EQ(f.view->cards()[0]->codeLabel()->text(), "482 913");
    EXPECT_TRUE(f.view->cards()[0]->toolTip().startsWith("Recebido "));

    // "Copiar" on the card: the bare code, concealed; the card goes at once.
    for (int i = 0; i < 2; ++i) test::actionServer(f.servers.push());
    f.view->cards()[0]->actionButton()->click();
    EXPECT_EQ(f.pasteboard.text(), "482913");
    EXPECT_TRUE(f.pasteboard.types().contains("org.nspasteboard.ConcealedType"));
    ASSERT_EQ(f.view->cards().size(), 1);
    // Ten minutes on, the next tick drops the last.
    f.clock.advance(60);
    f.view->tick(f.clock.now());
    EXPECT_TRUE(f.view->cards().isEmpty());
    EXPECT_FALSE(f.view->strip()->isVisible());
    ASSERT_TRUE(f.waitFor([&] { return f.serversClosed(2); }));
}

TEST(MailInbox, OptionsToggleTheSettingsReconnectAndRemoveAccounts) {
    Inbox f;
    QMenu menu;
    f.view->populateOptions(&menu);
    EXPECT_EQ(actionTexts(menu), (QStringList{"Avisar no notch quando chegar e-mail", "Mostrar o começo da mensagem no aviso",
                                              "Tocar um som", "—", "Reconectar", "Remover conta"}));
    menu.actions()[2]->trigger();
    EXPECT_TRUE(f.settings.settings().mailSound);
    EXPECT_TRUE(f.settings.settings().mailNotifications);
    // "Reconectar" starts a worker for every account, each trying its server.
    EXPECT_FALSE(f.service->hasWorker(f.a.id));
    menu.actions()[4]->trigger();
    EXPECT_TRUE(f.service->hasWorker(f.a.id));
    EXPECT_TRUE(f.service->hasWorker(f.b.id));
    EXPECT_TRUE(f.waitFor([&] { return f.servers.made() == 2; }));
    QMenu* remove = menu.actions()[5]->menu();
    ASSERT_TRUE(remove);
    EXPECT_EQ(actionTexts(*remove), (QStringList{"ana@example.com", "bia@example.com"}));
    remove->actions()[0]->trigger();
    EXPECT_EQ(f.service->accounts(), std::vector<MailAccount>{f.b});
    EXPECT_FALSE(f.service->hasWorker(f.a.id));
    EXPECT_EQ(f.view->dots().size(), 1);
}

TEST(MailRows, ReadAndUnreadLookAndHoverActions) {
    Inbox f;
    f.service->load(f.a.id, {f.message(f.a, 1, 5, false, "482913"), f.message(f.a, 2, 4, true)}, 7, {});
    MailRow* unread = f.view->rows()[1];
    MailRow* read = f.view->rows()[0];
    EXPECT_EQ(read->message().uid, 2u);
    EXPECT_EQ(unread->subjectText()->color(), kit::NotchPalette::dark().primary);
    EXPECT_EQ(read->subjectText()->color(), kit::NotchPalette::dark().secondary);
    EXPECT_TRUE(unread->codeChip()->isVisible());
    EXPECT_FALSE(read->codeChip()->isVisible());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(unread, &enter);
    EXPECT_TRUE(unread->quickActions()->isVisible());
    EXPECT_FALSE(unread->timeText()->isVisible());
    EXPECT_TRUE(unread->quickAction("doc.on.doc"));
    EXPECT_TRUE(unread->quickAction("envelope.open"));
    EXPECT_FALSE(unread->quickAction("archivebox")) << "the mailboxes are not known yet";
    EXPECT_TRUE(unread->quickAction("trash"));
    EXPECT_FALSE(read->quickAction("envelope.open"));
    EXPECT_FALSE(read->quickAction("doc.on.doc"));

    // Copying from the row: the bare code, the message used and read, the row stays.
    test::actionServer(f.servers.push());
    unread->quickAction("doc.on.doc")->click();
    EXPECT_EQ(f.pasteboard.text(), "482913");
    EXPECT_TRUE(f.service->usedSignIns().contains(unread->message().id()));
    EXPECT_EQ(f.view->rows().size(), 2);
    EXPECT_TRUE(f.view->rows()[1]->message().isRead);
    EXPECT_EQ(f.view->rows()[1]->subjectText()->color(), kit::NotchPalette::dark().secondary);
    ASSERT_TRUE(f.waitFor([&] { return f.serversClosed(1); }));
}

TEST(MailRows, AClickOpensTheWebMailAndMarksRead) {
    Inbox f;
    const auto gmail = test::mailAccount("ana@gmail.com");
    f.make({gmail, f.a});
    f.view = std::make_unique<MailInboxView>(*f.service, f.settings, f.pasteboard, f.workspace, f.clock, [] {});
    f.host(f.view.get(), {1100, 172});
    f.service->load(gmail.id, {f.message(gmail, 1, 5)}, 7, {});
    f.service->load(f.a.id, {f.message(f.a, 9, 6)}, 7, {});
    for (int i = 0; i < 2; ++i) test::actionServer(f.servers.push());
    MailViews::click(f.view->rows()[0]);
    ASSERT_EQ(f.workspace.opened.size(), 1u);
    EXPECT_EQ(f.workspace.opened[0], QUrl("https://mail.google.com/mail/"));
    EXPECT_TRUE(f.service->messages()[0].isRead);
    // A server of no web mail: only marked read.
    MailViews::click(f.view->rows()[1]);
    EXPECT_EQ(f.workspace.opened.size(), 1u);
    EXPECT_TRUE(f.service->messages()[1].isRead);
    ASSERT_TRUE(f.waitFor([&] { return f.serversClosed(2); }));

    QMenu menu;
    MailMessage linked = f.message(f.a, 9, 6, true);
    linked.signInLink = QUrl("https://login.example.com/x");
    f.service->load(f.a.id, {linked}, 7, MailMailboxes{"Arquivo", "Lixo", std::nullopt});
    MailRow* row = f.view->rows()[1];
    row->populateContextMenu(&menu);
    EXPECT_EQ(actionTexts(menu), (QStringList{"Abrir", "Responder", "Abrir link de entrada", "—", "Marcar como lida",
                                              "Arquivar", "Mover para o Lixo"}));
    EXPECT_FALSE(menu.actions()[4]->isEnabled());
    menu.actions()[2]->trigger();
    EXPECT_EQ(f.workspace.opened.back(), QUrl("https://login.example.com/x"));
    EXPECT_FALSE(f.service->usedSignIns().contains(linked.id())) << "the link from the menu does not retire the card";
}

}  // namespace
}  // namespace velto
