// Qt's own widgets read in Portuguese once start-up loaded Qt's catalogue, whatever the locale:
// a text field's menu, the file dialog's labels and buttons, the standard buttons.

#include "app/QtTranslations.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// What a person reads: without the mnemonic's ampersand and the shortcut after the tab.
QString shown(QString text) {
    text = text.section(QLatin1Char('\t'), 0, 0);
    return text.remove(QLatin1Char('&'));
}

QStringList shownTexts(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        if (!a->isSeparator()) out << shown(a->text());
    return out;
}

}  // namespace

TEST(QtTranslations, QtsOwnTextsReadInPortugueseUnderAnEnglishLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Restore {
        QLocale locale;
        ~Restore() {
            QLocale::setDefault(locale);
            qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
        }
    } restore{before};
    ASSERT_EQ(loadQtTranslations(*QCoreApplication::instance()), qtCatalogues);

    const QStringList menu{"Desfazer", "Refazer", "Recortar", "Copiar", "Colar", "Excluir", "Selecionar tudo"};
    QLineEdit line(QStringLiteral("texto"));
    EXPECT_EQ(shownTexts(std::unique_ptr<QMenu>(line.createStandardContextMenu())->actions()), menu);
    QTextEdit text(QStringLiteral("texto"));
    EXPECT_EQ(shownTexts(std::unique_ptr<QMenu>(text.createStandardContextMenu())->actions()), menu);

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(shown(buttons.button(QDialogButtonBox::Cancel)->text()), "Cancelar");
    EXPECT_EQ(shown(buttons.button(QDialogButtonBox::Save)->text()), "Salvar");

    // The folder chooser as the settings and the tray open it.
    QFileDialog dialog(nullptr, QString(), QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << shown(label->text());
    EXPECT_TRUE(labels.contains("Procurar em:")) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("Pasta:")) << labels.join(" | ").toStdString();
    QStringList pushButtons;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>()) pushButtons << shown(b->text());
    EXPECT_TRUE(pushButtons.contains("Cancelar")) << pushButtons.join(" | ").toStdString();
    // The kind column, which Debian's catalogue lacks.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::homePath())), "Pasta");
}
