#pragma once

// File looks that answer what the test says, and nothing else, installed for the process while
// the object lives: a path not given is not answered yet.
//
//   test::GivenFileLooks looks;
//   looks.set("/rede/a.pdf", FileLook::Kind::unanswered);

#include "core/files/FileLooks.h"

#include <QHash>

namespace velto::test {

class GivenFileLooks final : public FileLooks {
public:
    GivenFileLooks() : m_installed(*this) {}

    FileLook look(const QString& path) override {
        ++m_asked[path];
        return m_looks.value(path);
    }
    void askAgain(const QString& path) override { ++m_askedAgain[path]; }

    // Answers `path` from now on, and says so.
    void set(const QString& path, FileLook::Kind kind, qint64 size = -1) {
        FileLook look;
        look.kind = kind;
        if (kind == FileLook::Kind::file) look.size = size;
        m_looks.insert(path, look);
        Q_EMIT changed();
    }
    int asked(const QString& path) const { return m_asked.value(path); }
    int askedAgain(const QString& path) const { return m_askedAgain.value(path); }

private:
    Override m_installed;
    QHash<QString, FileLook> m_looks;
    QHash<QString, int> m_asked;
    QHash<QString, int> m_askedAgain;
};

}  // namespace velto::test
