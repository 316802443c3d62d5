#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace velto::test {

// Points HOME and the XDG folders at a fresh private folder for this process.
void isolateUserFolders();

// A scratch folder removed at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A writable folder on another file system than `than` (the tmpfs /dev/shm), or none when there
// is no such file system here.
QString otherFileSystem(const QString& than);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& data);
QString fixture(const QString& relative);
// This tree's source folder, and the application binary the build made.
QString sourceDir();
QString veltoBinary();

// Collects every Qt log message while it lives, to check what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Entry {
        QtMsgType type;
        QString category;
        QString message;
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    bool contains(const QString& fragment) const;
    int count(const QString& fragment) const;
    void clear() { m_entries.clear(); }
    void add(Entry e) { m_entries.push_back(std::move(e)); }

private:
    std::vector<Entry> m_entries;
    QtMessageHandler m_previous;
};

}  // namespace velto::test
