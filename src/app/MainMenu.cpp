#include "app/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace velto {

namespace {

// The primary modifier of in-application shortcuts is Ctrl here.
QKeySequence primary(const char* key) { return QKeySequence(QStringLiteral("Ctrl+") + QLatin1String(key)); }

// Sends an edit command to the focused widget when it has one of that name (text fields do).
void sendToFocus(const char* slot) {
    if (QWidget* focus = QApplication::focusWidget()) QMetaObject::invokeMethod(focus, slot);
}

void add(QMenu* menu, const QString& title, const QKeySequence& key, std::function<void()> perform) {
    QAction* action = menu->addAction(title);
    action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, menu, [perform = std::move(perform)] { perform(); });
}

}  // namespace

std::unique_ptr<QMenu> buildMainMenu(std::function<void()> showSettings, std::function<void()> quit) {
    auto main = std::make_unique<QMenu>();

    QMenu* app = main->addMenu(QString());
    add(app, QStringLiteral("Ajustes…"), primary(","), std::move(showSettings));
    app->addSeparator();
    add(app, QStringLiteral("Sair do Velto Deck"), primary("Q"), std::move(quit));

    QMenu* edit = main->addMenu(QStringLiteral("Editar"));
    add(edit, QStringLiteral("Desfazer"), primary("Z"), [] { sendToFocus("undo"); });
    add(edit, QStringLiteral("Refazer"), primary("Shift+Z"), [] { sendToFocus("redo"); });
    edit->addSeparator();
    add(edit, QStringLiteral("Recortar"), primary("X"), [] { sendToFocus("cut"); });
    add(edit, QStringLiteral("Copiar"), primary("C"), [] { sendToFocus("copy"); });
    add(edit, QStringLiteral("Colar"), primary("V"), [] { sendToFocus("paste"); });
    add(edit, QStringLiteral("Selecionar tudo"), primary("A"), [] { sendToFocus("selectAll"); });

    QMenu* window = main->addMenu(QStringLiteral("Janela"));
    add(window, QStringLiteral("Fechar"), primary("W"), [] {
        if (QWidget* active = QApplication::activeWindow()) active->close();
    });
    add(window, QStringLiteral("Minimizar"), primary("M"), [] {
        if (QWidget* active = QApplication::activeWindow()) active->showMinimized();
    });
    return main;
}

}  // namespace velto
