#include "core/files/FileLooks.h"

#include <QFile>

#include <sys/stat.h>

namespace velto {

namespace {
FileLooks* g_override = nullptr;
}  // namespace

FileLooks& FileLooks::shared() {
    if (g_override) return *g_override;
    static DirectFileLooks direct;
    return direct;
}

FileLooks::Override::Override(FileLooks& looks) : m_previous(g_override) { g_override = &looks; }
FileLooks::Override::~Override() { g_override = m_previous; }

FileLook DirectFileLooks::now(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    FileLook look;
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        look.kind = FileLook::Kind::missing;
        return look;
    }
    if (S_ISLNK(st.st_mode)) {
        look.link = true;
        if (::stat(name.constData(), &st) != 0) {
            look.kind = FileLook::Kind::missing;
            return look;
        }
    }
    if (S_ISREG(st.st_mode)) {
        look.kind = FileLook::Kind::file;
        look.size = st.st_size;
    } else {
        look.kind = S_ISDIR(st.st_mode) ? FileLook::Kind::folder : FileLook::Kind::other;
    }
    return look;
}

}  // namespace velto
