#pragma once

// A stand-in for the desktop's file manager on a bus: org.freedesktop.FileManager1's ShowItems,
// recording what it was asked to show, registered for as long as it lives.
//
//   test::FileManagerStub files(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fm"));
//   ... reveal ...
//   EXPECT_EQ(files.nextShown(), path);

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace velto::test {

class FileManagerStub : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit FileManagerStub(QDBusConnection bus) : m_bus(bus) {
        EXPECT_TRUE(m_bus.registerObject("/org/freedesktop/FileManager1", this, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(m_bus.registerService("org.freedesktop.FileManager1"));
    }
    ~FileManagerStub() override {
        m_bus.unregisterService("org.freedesktop.FileManager1");
        m_bus.unregisterObject("/org/freedesktop/FileManager1");
    }

    // Every call's addresses, in order.
    QList<QStringList> shown;

    // The one file the next call shows (its addresses joined by "|" when there are several);
    // empty when none comes within 10 s.
    QString nextShown() {
        const qsizetype index = m_read;
        if (!QTest::qWaitFor([&] { return shown.size() > index; }, 10000)) return {};
        ++m_read;
        const QStringList uris = shown.at(index);
        return uris.size() == 1 ? QUrl(uris.front()).toLocalFile() : uris.join(u'|');
    }

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }

private:
    QDBusConnection m_bus;
    qsizetype m_read = 0;
};

}  // namespace velto::test
