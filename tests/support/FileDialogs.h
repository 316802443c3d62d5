#pragma once

// Qt's own file and folder dialogs as a test meets them: `open` runs code that shows one modally;
// the dialog is read once it is up and cancelled, so the code goes on. Given an entry's name, the
// dialog is cancelled once its list shows that entry (or after 5 s), and `date` is what the list
// writes in its date column for it.
//
//   const auto seen = test::answerFileDialog([&] { choosers.chooseFolder(nullptr, QString()); });
//   EXPECT_EQ(seen.folder, QDir::homePath());
//   test::setModified(dir.file("Fotos"), test::listedModified);
//   EXPECT_EQ(test::answerFileDialog(open, "Fotos").date, test::listedModifiedText);

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace velto::test {

// A modification time and how every chooser of the program writes it, whatever the locale.
inline const QDateTime listedModified(QDate(2026, 12, 18), QTime(14, 55, 50));
inline const QString listedModifiedText = QStringLiteral("18/12/2026, 14:55");

// Sets a file's or a folder's modification time.
inline bool setModified(const QString& path, const QDateTime& when) {
    const timespec time{static_cast<time_t>(when.toSecsSinceEpoch()), 0};
    const timespec times[2] = {time, time};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

struct SeenFileDialog {
    bool shown = false;
    QString folder;  // where it opened
    QString date;    // the date its list writes for the entry asked for
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
};

// What the dialog's detail list writes in a column for the entry `name` of the folder shown;
// empty while the list does not hold it.
inline QString listedText(const QFileDialog& dialog, const QString& name, int column) {
    const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model) return {};
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        if (model->index(row, 0, root).data().toString() == name)
            return model->index(row, column, root).data().toString();
    return {};
}

inline SeenFileDialog answerFileDialog(const std::function<void()>& open, const QString& entry = {}) {
    constexpr int dateColumn = 3;
    SeenFileDialog seen;
    QElapsedTimer waited;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible()) continue;
            if (!seen.shown) waited.start();
            seen.shown = true;
            seen.folder = dialog->directory().absolutePath();
            seen.mode = dialog->fileMode();
            seen.accept = dialog->acceptMode();
            if (!entry.isEmpty()) {
                seen.date = listedText(*dialog, entry, dateColumn);
                if (seen.date.isEmpty() && !waited.hasExpired(5000)) continue;
            }
            dialog->reject();
        }
    });
    poll.start();
    open();
    return seen;
}

}  // namespace velto::test
