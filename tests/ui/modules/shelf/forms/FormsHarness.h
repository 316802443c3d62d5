#pragma once

// What the tool forms' tests stand on: the application's parts a form reaches (a real JobCenter
// on its own thread pool, the activity feed on a manual clock, an in-memory shelf with a notch
// folder, Trash, clipboard and text recogniser), a notch that records when it is closed, and
// small real files made on the spot.

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryTextRecognizer.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "support/TrayFakes.h"
#include "ui/modules/shelf/forms/ToolContext.h"
#include "ui/modules/shelf/forms/ToolForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <vector>

namespace velto::test {

struct FormsHarness {
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    QThreadPool pool;
    JobCenter jobs{activity, clock, &pool};
    ScratchDir dir;
    QString notchFolder = dir.file("No Notch");
    ShelfStore shelf{std::nullopt, std::nullopt, notchFolder, clock};
    MemoryWorkspace workspace;
    MemoryPasteboard pasteboard;
    MemoryTextRecognizer recognizer;
    NotesStore notesStore{std::nullopt, std::nullopt, clock};
    test::FakeTrayDesktop desktop;
    int dismissed = 0;
    std::vector<bool> presenting;
    test::PanelCommands panel{dismissed, presenting};
    // What the forms take: the Trash archives go to, the recogniser, and no notes store until a
    // test offers one ("Salvar como nota").
    Workspace* trash = &workspace;
    TextRecognizer* text = &recognizer;
    NotesStore* offeredNotes = nullptr;
    ToolRun run{jobs, &shelf};
    test::ListDrop drop;
    QList<DroppedItem>& dropped = drop.items;

    // Answers of the folder chooser and the password prompt, first first; none: cancelled.
    std::vector<std::optional<QString>> chosenFolders;
    std::vector<std::optional<QString>> passwords;
    std::vector<bool> passwordAsks;  // `wrong` of each ask, in order

    FormsHarness() {
        QDir().mkpath(notchFolder);
        desktop.folder = [this](const QString&) -> std::optional<QString> {
            std::optional<QString> answer;
            if (!chosenFolders.empty()) {
                answer = chosenFolders.front();
                chosenFolders.erase(chosenFolders.begin());
            }
            return answer;
        };
        desktop.password = [this](const QString&, bool wrong) -> std::optional<QString> {
            passwordAsks.push_back(wrong);
            if (passwords.empty()) return std::nullopt;
            auto answer = passwords.front();
            passwords.erase(passwords.begin());
            return answer;
        };
        desktop.downloads = dir.file("Downloads");
    }
    // The notes saved, oldest first.
    std::vector<QString> notes() const {
        std::vector<QString> texts;
        for (const Note& note : notesStore.notes()) texts.push_back(note.text);
        return texts;
    }
    ~FormsHarness() { pool.waitForDone(); }

    ToolModel model() { return ToolModel{run, desktop, &panel, &drop}; }
    // The maker of the frame's forms, over the parts chosen now.
    ToolForms forms() {
        return ToolForms(run, desktop, activity, clock, *trash, pasteboard, text, offeredNotes, noAppCommands());
    }
    ToolContext context(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
        return ToolContext{model(), urls};
    }

    // Waits until the history holds `count` results (every job ended), serving the main thread.
    bool waitForResults(qsizetype count, int ms = 60000) {
        return QTest::qWaitFor([&] { return activity.history().size() >= count && jobs.runningCount() == 0; }, ms);
    }
    const ActivityEvent& last() const { return activity.history().constFirst(); }
};

// ---- files --------------------------------------------------------------------------------------

// A PDF of `pages` A4 pages, each with its number written large; `photos` adds a noisy picture of
// 1600 px on every page, which compression can shrink.
inline void writePdf(const QString& path, int pages, bool photos = false) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QImage picture;
    if (photos) {
        picture = QImage(1600, 1100, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 27);
                row[x] = qRgb((x / 7 + n) & 255, (y / 5 + n) & 255, ((x + y) / 9 + n) & 255);
            }
        }
    }
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
    for (int p = 0; p < pages; ++p) {
        if (p > 0) writer.newPage();
        if (photos) painter.drawImage(QRectF(40, 40, 500, 344), picture);
        painter.drawText(QPointF(100, 600), QStringLiteral("Página %1").arg(p + 1));
    }
}

// Runs a command-line tool; its exit code.
inline int tool(const QString& program, const QStringList& arguments, const QString& folder = {});

// A one-page text PDF stored as compactly as a re-write could store it: no compression makes it
// smaller.
inline void writeCompactPdf(const QString& path) {
    const QString loose = path + QStringLiteral(".loose");
    writePdf(loose, 1);
    ASSERT_EQ(tool(QStringLiteral("qpdf"), {"--object-streams=generate", "--recompress-flate", "--compression-level=9",
                                             loose, path}),
              0);
    QFile::remove(loose);
}

inline void writeImage(const QString& path, int w, int h, QColor colour = Qt::darkCyan) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), Qt::yellow);
    p.end();
    ASSERT_TRUE(image.save(path));
}

inline int tool(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return -1;
    return process.exitCode();
}

}  // namespace velto::test
