// A dialog opened from the tray or a form keeps the notch open while it is up and lets go however
// it ends: answered, cancelled (an early return) or by an exception. Afterwards the notch closes
// when the pointer leaves, as it does without a dialog. Over a real window controller and view
// model, with the panel's own commands.

#include "support/WindowedNotch.h"
#include "ui/modules/shelf/forms/DestinationMenu.h"

#include "TrayFixture.h"
#include "forms/FormsHarness.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto;
using P = NotchPresentation;

namespace {

enum class Ending { answered, cancelled, thrown };

// What the dialog does when it is up: checks the notch is held open even as the pointer leaves,
// then ends as the case says.
std::optional<QString> dialog(test::WindowedNotch& notch, Ending ending, const QString& answer, bool& sawItHeld) {
    notch.leave();
    sawItHeld = notch.model().isPresentingSystemUI() && notch.presentation() == P::expanded();
    switch (ending) {
    case Ending::answered: return answer;
    case Ending::cancelled: return std::nullopt;
    case Ending::thrown: throw std::runtime_error("the dialog failed");
    }
    return std::nullopt;
}

QAction* action(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->text() == title) return a;
    return nullptr;
}

}  // namespace

TEST(DialogHold, ADialogFromAFormOrTheTrayReleasesTheNotchHoweverItEnds) {
    enum class From { destinationMenu, trayMove };
    for (From from : {From::destinationMenu, From::trayMove}) {
        for (Ending ending : {Ending::answered, Ending::cancelled, Ending::thrown}) {
            SCOPED_TRACE(testing::Message() << "from " << int(from) << ", ending " << int(ending));
            test::WindowedNotch notch;
            notch.openByHover();
            ASSERT_EQ(notch.presentation(), P::expanded());
            bool sawItHeld = false;
            bool threw = false;

            if (from == From::destinationMenu) {
                test::FormsHarness h;
                h.desktop.folder = [&](const QString&) {
                    return dialog(notch, ending, h.dir.file("Projetos"), sawItHeld);
                };
                ToolModel model = h.model();
                model.commands = &notch.model().commands();
                std::optional<QString> destination;
                DestinationMenu menu(kit::Binding<std::optional<QString>>::to(destination), ToolContext{model, {}}, false);
                std::unique_ptr<QMenu> items(menu.makeMenu());
                QAction* choose = action(items.get(), QStringLiteral("Escolher pasta…"));
                ASSERT_TRUE(choose);
                try {
                    choose->trigger();
                } catch (const std::runtime_error&) {
                    threw = true;
                }
                EXPECT_EQ(destination.has_value(), ending == Ending::answered);
            } else {
                test::TrayFixture tray;
                std::unique_ptr<TrayActions> actions(
                    tray.makeActions(ShelfListing::Mode::result, &notch.model().commands()));
                QDir().mkpath(tray.dir.file("Destino"));
                tray.desktop.folder = [&](const QString&) {
                    return dialog(notch, ending, tray.dir.file("Destino"), sawItHeld);
                };
                tray.dropped = {tray.file("a.txt")};
                try {
                    actions->open(SmartTool::move);
                } catch (const std::runtime_error&) {
                    threw = true;
                }
                if (ending == Ending::answered) {
                    tray.settle();
                    EXPECT_TRUE(QFile::exists(tray.dir.file("Destino/a.txt")));
                }
            }

            EXPECT_EQ(threw, ending == Ending::thrown);
            EXPECT_TRUE(sawItHeld);
            EXPECT_FALSE(notch.model().isPresentingSystemUI());
            if (from == From::trayMove && ending == Ending::answered) continue;  // the move closed it
            // Still open where the dialog left it; the next time the pointer leaves, it closes.
            EXPECT_EQ(notch.presentation(), P::expanded());
            notch.moveTo(test::WindowedNotch::onNotch);
            notch.leave();
            EXPECT_EQ(notch.presentation(), P::collapsed());
        }
    }
}
