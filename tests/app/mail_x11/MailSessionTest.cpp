// The mail client in the running application, in the private desktop session, against a real
// Dovecot over TLS and the session's keyring: connecting through the form, new mail under the
// notch with its code one click from a concealed clipboard, a dropped session that returns, and
// the addresses handed to the desktop's opener. The pictures are written beside the test binary
// (tests/mail_x11/), in the dark and the light palette.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/mail/MailBannerState.h"
#include "core/persistence/JsonCoding.h"
#include "core/persistence/ProtectedFile.h"
#include "core/settings/SettingsStore.h"
#include "support/DesktopLaunch.h"
#include "support/DovecotServer.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/mail/MailPasswords.h"
#include "system/mail/MailService.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/mail/MailBannerView.h"
#include "ui/modules/mail/MailConnectView.h"
#include "ui/modules/mail/MailInboxView.h"
#include "ui/modules/mail/MailRow.h"
#include "ui/modules/mail/MailView.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/NotchRootView.h"

#include <QDirIterator>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QString kUser = QStringLiteral("leo@velto.test");

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("mail_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

QByteArray message(const QString& subject, const QString& body, const QString& from = "Banco Azul <avisos@banco.example>",
                   const QString& type = "text/plain") {
    return QStringLiteral("From: %1\r\nTo: %2\r\nSubject: %3\r\nDate: %4\r\nMessage-ID: <%5@banco.example>\r\n"
                          "Content-Type: %6; charset=utf-8\r\n\r\n%7\r\n")
        .arg(from, kUser, subject,
             QLocale::c().toString(QDateTime::currentDateTimeUtc(), "ddd, d MMM yyyy hh:mm:ss +0000"),
             QUuid::createUuid().toString(QUuid::WithoutBraces), type, body)
        .toUtf8();
}

// What another client reads off the clipboard.
QByteArray xclip(const QStringList& args) {
    QProcess p;
    p.start("xclip", QStringList{"-o", "-selection", "clipboard"} + args);
    if (!test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) return {};
    return p.readAllStandardOutput();
}

// Moves the pointer as a mouse does (XTest), so the windows see it enter and leave.
void pointerTo(int x, int y) {
    test::XClient client;
    xcb_test_fake_input(client.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, client.root(), int16_t(x), int16_t(y), 0);
    client.sync();
}

void type(kit::NotchTextField* field, const QString& text) {
    field->editor()->clear();
    QTest::keyClicks(field->editor(), text);
}

struct Session {
    test::DovecotServer server;
    QTemporaryDir opener;
    QString openLog;
    std::unique_ptr<AppDelegate> delegate;
    test::LogCapture log;
    int batches = 0;

    Session() {
        QString error;
        started = server.start(&error);
        startError = error;
        qputenv("SSL_CERT_FILE", server.caFile().toLocal8Bit());
        // The desktop's opener, as the application finds it on the PATH: it notes what it is given.
        openLog = opener.filePath("opened.txt");
        test::writeAll(opener.filePath("xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + openLog.toUtf8() + "'\n");
        QFile::setPermissions(opener.filePath("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", opener.path().toLocal8Bit() + ":" + qgetenv("PATH"));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        test::writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Velto Deck/settings.json"),
                       R"({"hasCompletedOnboarding": true})");
        // The data key and the passwords in the session's keyring, OpenSSL, the X11 clipboard.
        LaunchEnvironment env = test::desktopLaunch();
        env.secrets = nullptr;
        delegate = std::make_unique<AppDelegate>(env);
        EXPECT_EQ(delegate->applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
        // Counts the batches on their way to the banner.
        QObject::connect(&services().mail(), &MailService::newMail, [this] { ++batches; });
    }
    ~Session() {
        if (delegate) delegate->applicationWillTerminate();
        delegate.reset();
        qunsetenv("SSL_CERT_FILE");
    }

    bool started = false;
    QString startError;

    AppServices& services() { return *delegate->services(); }
    NotchWindowController& window() { return *delegate->notch()->controllers().front(); }
    NotchRootView* root() { return qobject_cast<NotchRootView*>(window().container().rootView()); }
    template <class T>
    T* find() {
        return root() ? root()->findChild<T*>() : nullptr;
    }
    MailBannerView* banner() {
        auto* collapsed = qobject_cast<CollapsedContent*>(root()->content());
        return collapsed ? qobject_cast<MailBannerView*>(collapsed->elementView()) : nullptr;
    }
    void settle() {
        ASSERT_TRUE(test::waitFor([&] { return root() && !root()->isShapeAnimating(); }));
        QTest::qWait(600);
    }
    void setLight(bool light) {
        services().settings().update([light](AppSettings& s) { s.theme = light ? ThemePreference::light : ThemePreference::dark; });
    }
    QString opened() const { return QString::fromUtf8(test::readAll(openLog)); }
    void append(const QByteArray& raw) {
        QString error;
        ASSERT_TRUE(test::appendFromOtherSession(server.port(), kUser, raw, &error)) << error.toStdString();
    }
};

TEST(MailSession, ConnectReceiveCopyReconnectAndOpen) {
    Session s;
    ASSERT_TRUE(s.started) << s.startError.toStdString();
    ASSERT_TRUE(test::waitFor([&] { return s.root() && s.window().panel().isVisible(); }));
    pointerTo(300, 700);

    // ---- the connect form ----
    s.services().commands().openModule(QStringLiteral("mail"));
    MailConnectView* form = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (form = s.find<MailConnectView>()) != nullptr; }));
    type(form->emailField(), "rui@gmail.com");
    type(form->passwordField(), "abcd efgh ijkl mnop");
    s.settle();
    screenshot("1-connect-gmail-dark");
    s.setLight(true);
    s.settle();
    screenshot("1-connect-gmail-light");
    s.setLight(false);

    type(form->emailField(), kUser);
    type(form->hostField(), "localhost");
    type(form->portField(), QString::number(s.server.port()));
    type(form->passwordField(), "errada");
    s.settle();
    screenshot("2-connect-other-dark");
    form->connectButton()->click();
    ASSERT_TRUE(test::waitFor([&] { return form->error().has_value(); }, 20000));
    EXPECT_EQ(*form->error(), "O servidor respondeu: Authentication failed.");
    s.settle();
    screenshot("3-connect-error-dark");
    s.setLight(true);
    s.settle();
    screenshot("3-connect-error-light");
    s.setLight(false);

    type(form->passwordField(), test::DovecotServer::password);
    QTest::keyClick(form->passwordField()->editor(), Qt::Key_Return);
    MailInboxView* inbox = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (inbox = s.find<MailInboxView>()) != nullptr; }, 20000));
    ASSERT_EQ(s.services().mail().accounts().size(), 1u);
    const MailAccount account = s.services().mail().accounts().front();
    EXPECT_EQ(account.host, "localhost");
    EXPECT_EQ(account.username, kUser);
    ASSERT_TRUE(test::waitFor([&] { return s.services().mail().status(account.id) == MailService::Status::online(); }, 20000));
    ASSERT_FALSE(s.services().activity().history().isEmpty());
    EXPECT_EQ(s.services().activity().history().front().title, "E-mail conectado");

    // The password sits in the keyring under the account's id, and nowhere on disk or in a log.
    QProcess search;
    search.start("secret-tool", {"search", "server", "app.veltodeck.mail", "user", MailPasswords::accountName(account.id)});
    ASSERT_TRUE(search.waitForFinished(10000));
    const QString found = QString::fromUtf8(search.readAllStandardOutput() + search.readAllStandardError());
    EXPECT_TRUE(found.contains("label = Velto Deck — e-mail")) << found.toStdString();
    // QtKeychain keeps the bytes it is given in base64 ("type = base64").
    EXPECT_TRUE(found.contains(QStringLiteral("secret = ") +
                               QString::fromLatin1(QByteArray(test::DovecotServer::password).toBase64())))
        << found.toStdString();
    const QString accountsFile = s.services().location(StoreFile::mailAccounts);
    auto read = ProtectedFile(s.services().cipherFor(StoreFile::mailAccounts)).read(accountsFile);
    ASSERT_TRUE(read);
    const Json stored = json::parse(read->data);
    ASSERT_EQ(stored.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = stored[0].begin(); it != stored[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"email", "host", "id", "port", "provider", "username"}));
    for (const QString& folder : {QDir::homePath(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                  QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                                  qEnvironmentVariable("XDG_RUNTIME_DIR")}) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            if (file.contains("/keyrings/")) continue;  // the keyring's own, encrypted
            EXPECT_FALSE(test::readAll(file).contains(test::DovecotServer::password)) << file.toStdString();
        }
    }
    for (const auto& e : s.log.entries()) EXPECT_FALSE(e.message.contains(test::DovecotServer::password));

    // ---- the inbox, with the panel open: new mail is listed, no banner ----
    s.settle();
    screenshot("4-inbox-empty-dark");
    s.setLight(true);
    s.settle();
    screenshot("4-inbox-empty-light");
    s.setLight(false);
    s.append(message("Fatura de março disponível", "Sua fatura de R$ 120,45 vence dia 10."));
    s.append(message("Reunião de quinta", "Podemos passar para as 15h?", "Bia Lima <bia@empresa.example>"));
    s.append(message("Seu código de acesso", "Use o código 482913 para entrar. Ele expira em 10 minutos."));
    ASSERT_TRUE(test::waitFor([&] { return inbox->rows().size() == 3; }, 20000));
    QTest::qWait(300);
    EXPECT_GE(s.batches, 1) << "announced";
    EXPECT_FALSE(s.services().mailBanner().current()) << "but the panel was open";
    inbox->tick(QDateTime::currentDateTimeUtc());
    ASSERT_EQ(inbox->cards().size(), 1);
    s.settle();
    screenshot("5-inbox-rows-dark");
    MailRow* top = inbox->rows()[0];
    const QPoint rowCentre = top->mapToGlobal(top->rect().center());
    pointerTo(rowCentre.x(), rowCentre.y());
    ASSERT_TRUE(test::waitFor([&] { return top->isHovering(); }));
    QTest::qWait(300);
    screenshot("6-inbox-hover-dark");
    s.setLight(true);
    s.settle();
    screenshot("6-inbox-hover-light");
    s.setLight(false);
    pointerTo(300, 700);

    // ---- the panel closed: the banner, with the code ----
    s.window().model().send(NotchEvent::escape);
    ASSERT_TRUE(test::waitFor([&] { return !s.services().commands().isPanelOpen(); }));
    s.settle();
    const int closedBefore = s.batches;
    QElapsedTimer delivered;
    delivered.start();
    s.append(message("Código de verificação", "Seu código é 771 204. Não compartilhe."));
    ASSERT_TRUE(test::waitFor([&] { return s.banner() != nullptr; }, 10000));
    EXPECT_LT(delivered.elapsed(), 3000) << "IDLE brings it at once";
    ASSERT_TRUE(s.banner()->codeLabel());
    EXPECT_EQ(s.banner()->codeLabel()->text(), "771 204");
    EXPECT_EQ(s.batches, closedBefore + 1);
    s.settle();
    QImage shot = screenshot("7-banner-code");
    EXPECT_TRUE(test::lit(shot, QRect(960 - 240, 40, 480, 110)));

    // "Copiar": the bare code, with the password-manager hint and the concealed type.
    QTest::mouseClick(s.banner()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(xclip({}), "771204");
    const QByteArray targets = xclip({"-t", "TARGETS"});
    EXPECT_TRUE(targets.contains("x-kde-passwordManagerHint")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("org.nspasteboard.ConcealedType")) << targets.toStdString();
    EXPECT_EQ(xclip({"-t", "x-kde-passwordManagerHint"}), "secret");
    ASSERT_TRUE(test::waitFor([&] { return !s.services().mailBanner().current(); }, 3000)) << "closes after a moment";

    // ---- a dropped session: back after 3 s, the gap's mail announced once, "+2" ----
    const int before = s.batches;
    ASSERT_TRUE(s.server.kick(kUser));
    ASSERT_TRUE(test::waitFor([&] {
        auto st = s.services().mail().status(account.id);
        return st && st->kind == MailService::Status::Kind::offline;
    }, 10000));
    QElapsedTimer offline;
    offline.start();
    s.append(message("Aviso de entrega", "Seu pedido saiu para entrega.", "Loja <loja@example.com>"));
    s.append(message("Acesse sua conta",
                     "<p>Use o link abaixo para entrar. Ele vale por 15 minutos.</p>"
                     "<p><a href=\"https://login.banco.example/login?token=abc123\">Entrar</a></p>",
                     "Banco Azul <login@banco.example>", "text/html"));
    s.append(message("Newsletter", "As novidades da semana.", "Revista <news@example.com>"));
    ASSERT_TRUE(test::waitFor([&] { return s.services().mail().status(account.id) == MailService::Status::online(); }, 15000));
    EXPECT_GE(offline.elapsed(), 2500);
    EXPECT_LT(offline.elapsed(), 8000);
    ASSERT_TRUE(test::waitFor([&] { return s.banner() != nullptr; }, 10000));
    EXPECT_EQ(s.batches, before + 1);
    ASSERT_EQ(s.services().mailBanner().extra(), 2);
    EXPECT_TRUE(s.services().mailBanner().current()->signInLink.has_value());
    EXPECT_FALSE(s.banner()->codeLabel());
    EXPECT_TRUE(s.banner()->actionButton("Entrar")->isProminent());
    s.settle();
    screenshot("8-banner-link-plus2");
    QTest::qWait(1500);
    EXPECT_EQ(s.batches, before + 1) << "no second banner";

    // "Responder" hands a mailto address to the desktop's opener.
    QTest::mouseClick(s.banner()->actionButton("Responder"), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return s.opened().contains("mailto:"); }, 5000));
    EXPECT_TRUE(s.opened().contains("mailto:login@banco.example?subject=Re:%20Acesse%20sua%20conta")) << s.opened().toStdString();
    EXPECT_FALSE(s.services().mailBanner().current());

    // ---- notifications off: nothing under the notch ----
    s.services().settings().update([](AppSettings& st) { st.mailNotifications = false; });
    const int quiet = s.batches;
    s.append(message("Sem aviso", "Esta não aparece no notch."));
    ASSERT_TRUE(test::waitFor([&] { return s.batches == quiet + 1; }, 10000));
    QTest::qWait(300);
    EXPECT_FALSE(s.services().mailBanner().current());
    s.services().settings().update([](AppSettings& st) { st.mailNotifications = true; });

    // ---- web mail: a Gmail account's message opens in the browser ----
    const MailAccount gmail(QUuid::createUuid(), "rui@gmail.com", MailProvider::gmail, QStringLiteral("localhost"),
                            s.server.port(), std::nullopt);
    std::optional<std::expected<void, QString>> added;
    s.services().mail().add(gmail, test::DovecotServer::password, [&](auto r) { added = r; });
    ASSERT_TRUE(test::waitFor([&] { return added.has_value(); }, 20000));
    ASSERT_TRUE(added->has_value()) << added->error().toStdString();
    QString error;
    ASSERT_TRUE(test::appendFromOtherSession(s.server.port(), "rui@gmail.com", message("Olá Rui", "Tudo bem?"), &error));
    s.services().commands().openModule(QStringLiteral("mail"));
    ASSERT_TRUE(test::waitFor([&] { return (inbox = s.find<MailInboxView>()) != nullptr; }));
    MailRow* ruiRow = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        for (MailRow* row : inbox->rows())
            if (row->message().accountID == gmail.id) ruiRow = row;
        return ruiRow != nullptr;
    }, 20000));
    QTest::mouseClick(ruiRow, Qt::LeftButton, {}, QPoint(40, ruiRow->height() / 2));
    ASSERT_TRUE(test::waitFor([&] { return s.opened().contains("https://mail.google.com/mail/"); }, 5000));
    s.settle();
    screenshot("9-inbox-two-accounts-dark");
    s.setLight(true);
    s.settle();
    screenshot("9-inbox-two-accounts-light");
}

}  // namespace
