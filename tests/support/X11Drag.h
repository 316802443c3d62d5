#pragma once

// Drag and drop between applications in the private desktop session: a hand on the mouse that
// moves through the XTest device from a thread of its own (so that this process can be the drag
// source, whose drag runs a loop of its own), and windows standing for other applications,
// run as a second process of the same test binary.
//
//   test::Gesture hand({{300, 500}, {340, 480}, {960, 30}}, 120);   // press, moves, release
//   ASSERT_TRUE(test::waitFor([&] { return hand.finished(); }, 15000));
//
//   // in the test binary: a test that serves as the other application when asked
//   TEST(Helper, DropTarget) { test::serveDropTarget(); }
//   QProcess* other = test::startHelper("Helper.DropTarget", {{"VELTO_DROP_MOVE_TO", folder}});

#include "support/X11Client.h"

#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPoint>
#include <QProcess>
#include <QWidget>

#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace velto::test {

// Presses the first button at the first point, moves through the others and releases at the
// last, waiting `pauseMs` before each step (the first too).
class Gesture {
public:
    Gesture(std::vector<QPoint> path, int pauseMs = 120) {
        m_thread = std::thread([this, path = std::move(path), pauseMs] {
            XClient x;
            const auto pause = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs)); };
            const auto motion = [&](QPoint p) {
                xcb_test_fake_input(x.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x.root(), int16_t(p.x()),
                                    int16_t(p.y()), 0);
                x.sync();
            };
            for (size_t i = 0; i < path.size(); ++i) {
                pause();
                motion(path[i]);
                if (i == 0) {
                    pause();
                    xcb_test_fake_input(x.c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, x.root(), 0, 0, 0);
                    x.sync();
                }
            }
            pause();
            xcb_test_fake_input(x.c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, x.root(), 0, 0, 0);
            x.sync();
            m_finished = true;
        });
    }
    ~Gesture() { m_thread.join(); }
    Gesture(const Gesture&) = delete;
    Gesture& operator=(const Gesture&) = delete;

    bool finished() const { return m_finished; }

private:
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

// A hand the test moves step by step through the XTest device, for drags another application
// started (this process's event loop keeps running between the steps).
class Hand {
public:
    void moveTo(QPoint p) {
        xcb_test_fake_input(m_x.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_x.root(), int16_t(p.x()), int16_t(p.y()), 0);
        m_x.sync();
    }
    void press(int button = 1) {
        xcb_test_fake_input(m_x.c, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, m_x.root(), 0, 0, 0);
        m_x.sync();
    }
    void release(int button = 1) {
        xcb_test_fake_input(m_x.c, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, m_x.root(), 0, 0, 0);
        m_x.sync();
    }
    // Moves there and waits `ms`, serving the event loop.
    void step(QPoint p, int ms = 120) {
        moveTo(p);
        QTest::qWait(ms);
    }
    void click(QPoint p, int button = 1) {
        step(p, 80);
        press(button);
        QTest::qWait(60);
        release(button);
        QTest::qWait(150);
    }
    // Presses on another application's window at `source` and walks up to the notch at the top
    // centre of a 1920-wide screen, as a hand dragging from it; the button stays down.
    void pressAndWalkToNotch(QRect source) {
        step(source.center());
        press();
        for (QPoint p : {source.center() + QPoint(12, -12), QPoint(700, 350), QPoint(900, 80), QPoint(940, 30)}) step(p);
    }

private:
    XClient m_x;
};

// Starts this test binary again as another application running only `filter`, with `env` added.
inline std::unique_ptr<QProcess> startHelper(const QString& filter, const QList<std::pair<QString, QString>>& env) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [k, v] : env) e.insert(k, v);
    e.insert(QStringLiteral("VELTO_HELPER"), filter);
    p->setProcessEnvironment(e);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    return p;
}

// Whether this process runs as the helper `filter`; a helper test skips otherwise.
inline bool isHelper(const char* filter) { return qEnvironmentVariable("VELTO_HELPER") == QLatin1String(filter); }

// Waits until the helper printed `line` (reading its output as it comes); everything read is
// appended to `seen`.
inline bool waitForLine(QProcess& p, const QByteArray& line, QByteArray& seen, int ms = 15000) {
    return waitFor([&] {
        seen += p.readAllStandardOutput();
        return seen.contains(line);
    }, ms);
}

// Another application's window that takes drops of files, links and texts: it prints
// "received <uri-list> | <formats>", then "uri-list <text/uri-list as sent>" and
// "plain <text/plain>" (each with its line breaks written as \n), then "action <n>"; with
// VELTO_DROP_MOVE_TO set, it moves each dropped file into that folder and answers with the move
// action, as a file manager does.
inline void serveDropTarget(QRect where) {
    struct Target : QWidget {
        QString moveTo = qEnvironmentVariable("VELTO_DROP_MOVE_TO");
        bool dropped = false;
        Target() { setAcceptDrops(true); }
        void dragEnterEvent(QDragEnterEvent* e) override {
            if (!e->mimeData()->hasUrls() && !e->mimeData()->hasText()) return;
            e->setDropAction(moveTo.isEmpty() ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
        }
        void dragMoveEvent(QDragMoveEvent* e) override {
            e->setDropAction(moveTo.isEmpty() ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
        }
        void dropEvent(QDropEvent* e) override {
            QStringList urls;
            for (const QUrl& url : e->mimeData()->urls()) {
                urls << url.toString();
                if (!moveTo.isEmpty())
                    QFile::rename(url.toLocalFile(), moveTo + QLatin1Char('/') + url.fileName());
            }
            e->setDropAction(moveTo.isEmpty() ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
            std::printf("received %s | %s\n", qPrintable(urls.join(QLatin1Char(' '))),
                        qPrintable(e->mimeData()->formats().join(QLatin1Char(','))));
            const auto oneLine = [](QString text) { return text.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QStringLiteral("\\n")); };
            std::printf("uri-list %s\n", oneLine(QString::fromUtf8(e->mimeData()->data(QStringLiteral("text/uri-list")))).toUtf8().constData());
            std::printf("plain %s\n", oneLine(e->mimeData()->text()).toUtf8().constData());
            std::printf("action %d\n", int(e->dropAction()));
            std::fflush(stdout);
            dropped = true;
        }
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(60, 140, 90)); }
    } target;
    target.setGeometry(where);
    target.show();
    ASSERT_TRUE(waitFor([&] { return target.windowHandle() && target.windowHandle()->isExposed(); }));
    std::printf("ready\n");
    std::fflush(stdout);
    waitFor([&] { return target.dropped; }, 30000);
    // The source may still ask for data after the drop: keep answering a moment.
    waitFor([] { return false; }, 1500);
}

// Another application's window that starts a drag when pressed: of the files, links or text in
// VELTO_DRAG_URLS (one address per line) or VELTO_DRAG_TEXT, offered as a file manager or a
// browser does, or of what `offer` makes. Prints "ready", then "dropped <action>".
inline void serveDragSource(QRect where, std::function<QMimeData*()> offer = {}) {
    struct Source : QWidget {
        bool done = false;
        std::function<QMimeData*()> offer;
        static QMimeData* fromEnvironment() {
            auto* data = new QMimeData;
            const QString urls = qEnvironmentVariable("VELTO_DRAG_URLS");
            if (!urls.isEmpty()) {
                QList<QUrl> list;
                for (const QString& line : urls.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) list << QUrl(line);
                data->setUrls(list);
                data->setText(urls);
                data->setData(QStringLiteral("text/x-moz-url"), list.front().toEncoded());
                data->setData(QStringLiteral("application/x-kde4-urilist"), list.front().toEncoded());
            } else {
                data->setText(qEnvironmentVariable("VELTO_DRAG_TEXT"));
            }
            return data;
        }
        void mousePressEvent(QMouseEvent*) override {
            QMimeData* data = offer ? offer() : fromEnvironment();
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            const Qt::DropAction result = drag->exec(Qt::CopyAction);
            std::printf("dropped %d\n", int(result));
            std::fflush(stdout);
            done = true;
        }
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 120, 40)); }
    } source;
    source.offer = std::move(offer);
    source.setGeometry(where);
    source.show();
    ASSERT_TRUE(waitFor([&] { return source.windowHandle() && source.windowHandle()->isExposed(); }));
    std::printf("ready\n");
    std::fflush(stdout);
    ASSERT_TRUE(waitFor([&] { return source.done; }, 30000));
    waitFor([] { return false; }, 3000);
}

}  // namespace velto::test
