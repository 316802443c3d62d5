#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/settings/SettingsForm.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using namespace velto;

// What a screen reader says of a labelled row's control, as the accessibility bus gets it: a button
// with a text of its own says that text and is described by its row; a control without one (a
// pop-up, a slider, a field, a switch) is named by its row; a text (a count) says itself.
TEST(SettingsFormRows, AControlIsNamedByItsOwnTextOrElseByItsRow) {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore store(dir.file("settings.json"), 0.3, clock);
    SettingsForm form(store);
    QFormLayout* section = form.section(QStringLiteral("Área de transferência"));
    auto* switchOnly = new QCheckBox;
    const struct {
        const char* kind;
        QWidget* widget;
        QString row, name, description;
    } cases[] = {
        {"push button", new QPushButton(QStringLiteral("Adicionar app…")), QStringLiteral("Apps ignorados"),
         QStringLiteral("Adicionar app…"), QStringLiteral("Apps ignorados")},
        {"pop-up", new QComboBox, QStringLiteral("Manter por"), QStringLiteral("Manter por"), QString()},
        {"slider", new QSlider(Qt::Horizontal), QStringLiteral("Atraso"), QStringLiteral("Atraso"), QString()},
        {"field", new QLineEdit(QStringLiteral("Trabalho")), QStringLiteral("Nome"), QStringLiteral("Nome"), QString()},
        {"switch", switchOnly, QStringLiteral("Ativo"), QStringLiteral("Ativo"), QString()},
        {"text", new QLabel(QStringLiteral("12 itens")), QStringLiteral("Registros"), QStringLiteral("12 itens"),
         QStringLiteral("Registros")},
    };
    for (const auto& c : cases) form.addRow(section, c.row, c.widget);
    form.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_TRUE(a11y);
        EXPECT_EQ(a11y->text(QAccessible::Name), c.name);
        EXPECT_EQ(a11y->text(QAccessible::Description), c.description);
    }
}
