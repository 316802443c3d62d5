#pragma once

// Qt's own file and folder dialogs as a test meets them: `open` runs code that shows one modally;
// the dialog is read once it is up and cancelled, so the code goes on.
//
//   const auto seen = test::answerFileDialog([&] { choosers.chooseFolder(nullptr, QString()); });
//   EXPECT_EQ(seen.folder, QDir::homePath());

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace velto::test {

struct SeenFileDialog {
    bool shown = false;
    QString folder;  // where it opened
};

inline SeenFileDialog answerFileDialog(const std::function<void()>& open) {
    SeenFileDialog seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible()) continue;
            seen.shown = true;
            seen.folder = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    poll.start();
    open();
    return seen;
}

}  // namespace velto::test
