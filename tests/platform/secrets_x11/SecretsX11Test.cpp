#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace velto;
using namespace std::chrono_literals;

namespace {
const QString service = QStringLiteral("app.velto.Velto.test");
}

TEST(SecretsX11, A32ByteSecretRoundTripsThroughTheTestKeyring) {
    KeychainSecretStore store;
    QByteArray secret(32, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(secret.data()), 8);
    secret[0] = '\0';  // binary, not text

    const auto missing = store.read(service, "round-trip");
    ASSERT_TRUE(missing) << missing.error().message.toStdString();
    EXPECT_FALSE(*missing);

    ASSERT_TRUE(store.write(service, "round-trip", secret));
    const auto read = store.read(service, "round-trip");
    ASSERT_TRUE(read && *read);
    EXPECT_EQ(**read, secret);

    // Another account of the same service is another item.
    EXPECT_FALSE(*store.read(service, "other-account"));

    const QByteArray replaced(32, 'k');
    ASSERT_TRUE(store.write(service, "round-trip", replaced));
    EXPECT_EQ(**store.read(service, "round-trip"), replaced);

    ASSERT_TRUE(store.remove(service, "round-trip"));
    EXPECT_FALSE(*store.read(service, "round-trip"));
    EXPECT_TRUE(store.remove(service, "round-trip"));  // already gone
}

// A bus that accepts the connection and never answers: the call must come back unavailable
// once its time is up, not hang.
TEST(SecretsX11, ASilentSecretServiceTimesOutAsUnavailable) {
    test::ScratchDir dir;
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.file("bus")));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.file("bus")));

    KeychainSecretStore store(300ms);
    const auto read = store.read(service, "any");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, SecretError::Kind::unavailable);
    EXPECT_EQ(read.error().code, SecretError::timeoutCode);
    EXPECT_FALSE(read.error().description().isEmpty());

    const auto written = store.write(service, "any", QByteArray(32, 'x'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, SecretError::Kind::unavailable);
}

// Nothing listens at the bus address at all.
TEST(SecretsX11, NoSessionBusIsUnavailable) {
    test::ScratchDir dir;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.file("nobody")));
    KeychainSecretStore store(2s);
    const auto read = store.read(service, "any");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, SecretError::Kind::unavailable) << read.error().message.toStdString();

    // Nor does the accessibility bus answer then.
    EXPECT_FALSE(LinuxTrustProbe(1s).check().accessibility);
}

// The keyring shows an item under its label: a new item is named after its service, and the name
// can be changed without touching the secret.
TEST(SecretsX11, AnItemCanBeRenamedKeepingItsSecret) {
    KeychainSecretStore store;
    const QString account = QStringLiteral("labelled");
    ASSERT_TRUE(store.remove(service, account));
    EXPECT_FALSE(*store.label(service, account));
    const auto missing = store.setLabel(service, account, QStringLiteral("Nada"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SecretError::Kind::failed);

    const QByteArray secret(32, 's');
    ASSERT_TRUE(store.write(service, account, secret));
    EXPECT_EQ(store.label(service, account).value(), service);
    ASSERT_TRUE(store.setLabel(service, account, QStringLiteral("Velto Deck — chave de teste")));
    EXPECT_EQ(store.label(service, account).value(), QStringLiteral("Velto Deck — chave de teste"));
    EXPECT_EQ(**store.read(service, account), secret);
    // Another account of the service keeps its own name.
    EXPECT_FALSE(*store.label(service, QStringLiteral("other-account")));

    // Writing the secret again names the item after its service again.
    ASSERT_TRUE(store.write(service, account, secret));
    EXPECT_EQ(store.label(service, account).value(), service);
    ASSERT_TRUE(store.remove(service, account));
}
