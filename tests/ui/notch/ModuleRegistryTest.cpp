#include "support/FakeModule.h"
#include "ui/notch/ModuleRegistry.h"

#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>

using namespace velto;

namespace {

using test::FakeModule;

const QStringList table{"home", "tools", "shelf", "clipboard", "calendar", "mail",
                        "notes", "timers", "captures", "system", "camera", "activity"};

struct Fixture {
    ModuleRegistry registry;
    std::map<QString, test::FakeModule*> byId;
    Fixture() {
        for (const auto& id : table) {
            auto module = std::make_unique<test::FakeModule>(id, QStringLiteral("square"), id.toUpper());
            byId[id] = module.get();
            registry.registerModule(std::move(module));
        }
    }
};

QStringList ids(const std::vector<NotchModule*>& modules) {
    QStringList list;
    for (auto* m : modules) list << m->id();
    return list;
}

}  // namespace

TEST(ModuleRegistry, UserOrderFirstThenRegistrationOrderWithoutHiddenModules) {
    Fixture f;
    struct Case {
        const char* what;
        QStringList order, hidden, ordered, visible;
    };
    const Case cases[] = {
        {"no preferences", {}, {}, table, table},
        {"two moved to the front", {"activity", "home"}, {},
         {"activity", "home", "tools", "shelf", "clipboard", "calendar", "mail", "notes", "timers", "captures", "system", "camera"},
         {"activity", "home", "tools", "shelf", "clipboard", "calendar", "mail", "notes", "timers", "captures", "system", "camera"}},
        // A stray id takes a place in the list but moves nothing; a repeat counts where it first stands.
        {"stray and repeated ids", {"mail", "gone", "camera", "mail"}, {"tools", "gone"},
         {"mail", "camera", "home", "tools", "shelf", "clipboard", "calendar", "notes", "timers", "captures", "system", "activity"},
         {"mail", "camera", "home", "shelf", "clipboard", "calendar", "notes", "timers", "captures", "system", "activity"}},
        {"everything hidden", {}, table, table, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(f.registry.ordered(c.order)), c.ordered) << c.what;
        EXPECT_EQ(ids(f.registry.visible(c.order, c.hidden)), c.visible) << c.what;
    }
    EXPECT_EQ(ids(f.registry.modules()), table);
}

TEST(ModuleRegistry, FailedActivationIsKeptAndTriedAgainUntilItSucceedsOnce) {
    Fixture f;
    test::LogCapture log;
    QSignalSpy failuresChanged(&f.registry, &ModuleRegistry::failuresChanged);
    FakeModule& mail = *f.byId["mail"];
    mail.outcomes = {QStringLiteral("Sem conexão"), QStringLiteral("Sem conexão"), QString()};

    f.registry.activateIfNeeded(mail);
    EXPECT_EQ(f.registry.failures(), (std::map<QString, QString>{{"mail", "Sem conexão"}}));
    EXPECT_FALSE(f.registry.isActivated("mail"));
    EXPECT_TRUE(log.contains(QStringLiteral("Módulo mail falhou ao iniciar: Sem conexão")));
    EXPECT_EQ(failuresChanged.count(), 1);

    f.registry.activateIfNeeded(mail);  // the same text again: nothing to tell observers
    EXPECT_EQ(failuresChanged.count(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Módulo mail falhou ao iniciar")), 2);

    f.registry.activateIfNeeded(mail);
    EXPECT_TRUE(f.registry.failures().empty());
    EXPECT_TRUE(f.registry.isActivated("mail"));
    EXPECT_EQ(failuresChanged.count(), 2);

    f.registry.activateIfNeeded(mail);
    EXPECT_EQ(mail.activations, 3);
}

TEST(ModuleRegistry, RetryClearsTheFailureAndActivatesAgain) {
    Fixture f;
    FakeModule& camera = *f.byId["camera"];
    camera.outcomes = {QStringLiteral("Câmera ocupada"), QStringLiteral("Câmera desligada")};

    f.registry.activateIfNeeded(camera);
    f.registry.retry("camera");
    EXPECT_EQ(f.registry.failures(), (std::map<QString, QString>{{"camera", "Câmera desligada"}}));
    f.registry.retry("camera");
    EXPECT_TRUE(f.registry.failures().empty());
    EXPECT_TRUE(f.registry.isActivated("camera"));
    EXPECT_EQ(camera.activations, 3);

    // An unknown id: only its failure entry, if any, goes.
    f.registry.retry("nenhum");
    int total = 0;
    for (auto& [id, module] : f.byId) total += module->activations;
    EXPECT_EQ(total, 3);
}

TEST(ModuleRegistryDeathTest, RegisteringAnIdTwiceStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ModuleRegistry registry;
            registry.registerModule(std::make_unique<FakeModule>("home"));
            registry.registerModule(std::make_unique<FakeModule>("home"));
        },
        "home");
}
