// A Qt window for the context toolbar's session tests, the Qt counterpart of
// tests/fixtures/context/gtk-window.py: a menu bar ("Arquivo" with "Salvar", Ctrl+S, and "Exportar";
// "Editar" with "Copiar" in a submenu "Mais"), a button, and a log on standard output of what
// reached it: keys, menu items triggered, clicks. Ctrl+I opens an information dialog.
// With --big (the benchmarks' tree): fifteen more menus of 100 commands each, and a page of about
// 40,000 elements (200 groups of 199 labels) with one button "Alvo" as the last of all.
// Usage: velto-qt-window DESKTOP_ID TITLE [--big] (run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

class KeyLog final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            say(QStringLiteral("key %1 ctrl=%2 alt=%3")
                    .arg(QKeySequence(key->key()).toString())
                    .arg(int(key->modifiers().testFlag(Qt::ControlModifier)))
                    .arg(int(key->modifiers().testFlag(Qt::AltModifier))));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    QGuiApplication::setDesktopFileName(QString::fromUtf8(argv[1]));
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8(argv[2]));

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("Arquivo"));
    QAction* save = file->addAction(QStringLiteral("Salvar"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    file->addSeparator();
    QAction* exportAction = file->addAction(QStringLiteral("Exportar"));
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("Editar"));
    QAction* copy = edit->addMenu(QStringLiteral("Mais"))->addAction(QStringLiteral("Copiar"));
    for (QAction* a : {save, exportAction, copy})
        QObject::connect(a, &QAction::triggered, [a] { say(QStringLiteral("menu ") + a->text()); });

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* button = new QPushButton(QStringLiteral("Apresentar agora"));
    QObject::connect(button, &QPushButton::clicked, [] { say(QStringLiteral("clicked Apresentar agora")); });
    auto* entry = new QLineEdit;
    layout->addWidget(button);
    layout->addWidget(entry);
    layout->addStretch();
    if (argc > 3 && QByteArray(argv[3]) == "--big") {
        for (int m = 0; m < 15; ++m) {
            QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(m));
            for (int i = 0; i < 100; ++i)
                menu->addAction(QStringLiteral("Comando %1.%2").arg(m).arg(i))
                    ->setShortcut(i < 26 ? QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_A + i)) : QKeySequence());
        }
        auto* page = new QWidget;
        for (int g = 0; g < 200; ++g) {
            auto* group = new QWidget(page);
            for (int i = 0; i < 199; ++i) new QLabel(QStringLiteral("Texto %1.%2").arg(g).arg(i), group);
        }
        new QPushButton(QStringLiteral("Alvo"), page);
        layout->addWidget(page);
    }
    window.setCentralWidget(central);
    window.resize(640, 420);
    window.move(200, 150);

    // Ctrl+I opens an information window (a dialog), as a file manager's key does.
    auto* info = new QShortcut(QKeySequence(QStringLiteral("Ctrl+I")), &window);
    QObject::connect(info, &QShortcut::activated, &window, [&window] {
        auto* dialog = new QDialog(&window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(QStringLiteral("Informações"));
        dialog->resize(240, 120);
        dialog->show();
        say(QStringLiteral("dialog Informações"));
    });

    KeyLog log;
    app.installEventFilter(&log);
    window.show();
    entry->setFocus();
    say(QStringLiteral("ready"));
    return app.exec();
}
