// The shared application picker on the in-memory catalogue: by name, filtered blind to case and
// accents over name and id, the first match selected, Return takes it, Escape cancels.

#include "platform/memory/MemoryAppCatalog.h"
#include "ui/kit/AppPicker.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velto;

namespace {
std::vector<AppEntry> installed() {
    return {{"org.gnome.Calculator", "Calculadora", "accessories-calculator", "/a/calc.desktop"},
            {"org.gnome.TextEditor", "Editor de texto", "org.gnome.TextEditor", "/a/editor.desktop"},
            {"vlc", "VLC", "vlc", "/a/vlc.desktop"},
            {"org.gnome.Maps", "Mapas", "", "/a/maps.desktop"},
            {"edicao", "Edição de vídeo", "", "/a/edicao.desktop"}};
}
QStringList names(const std::vector<AppEntry>& apps) {
    QStringList out;
    for (const AppEntry& a : apps) out << a.name;
    return out;
}
}  // namespace

TEST(AppPicker, ListsByNameAndFiltersBlindToCaseAndAccents) {
    std::vector<AppEntry> apps = installed();
    kit::AppPicker::sortByName(apps);
    EXPECT_EQ(names(apps), QStringList({"Calculadora", "Edição de vídeo", "Editor de texto", "Mapas", "VLC"}));
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"", names(apps)},
        {"EDICAO", {"Edição de vídeo"}},
        {"video", {"Edição de vídeo"}},
        {"gnome", {"Calculadora", "Editor de texto", "Mapas"}},  // by id
        {"  calc ", {"Calculadora"}},
        {"nada", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(kit::AppPicker::matching(apps, c.filter)), c.expected) << c.filter.toStdString();
}

TEST(AppPicker, TheFilterHoldsTheKeyboardReturnTakesTheFirstMatchEscapeCancels) {
    MemoryAppCatalog catalog;
    for (const AppEntry& a : installed()) catalog.install(a);
    catalog.hiddenFromMenus.insert("vlc");

    kit::AppPicker picker(catalog.applications(), true);
    picker.show();
    QTest::qWait(20);
    EXPECT_EQ(picker.list()->count(), 4);  // NoDisplay entries are not offered
    EXPECT_EQ(picker.list()->currentRow(), 0);
    EXPECT_EQ(picker.list()->item(0)->text(), "Calculadora");
    EXPECT_TRUE(picker.filterField()->hasFocus());
    QTest::keyClicks(picker.filterField(), "mapa");
    ASSERT_EQ(picker.list()->count(), 1);
    EXPECT_EQ(picker.list()->currentRow(), 0);
    QTest::keyClick(picker.filterField(), Qt::Key_Return);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    ASSERT_EQ(picker.chosen().size(), 1u);
    EXPECT_EQ(picker.chosen().front().id, "org.gnome.Maps");

    // Escape: nothing.
    QTimer::singleShot(50, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(kit::AppPicker::pick(catalog, false).empty());
}
