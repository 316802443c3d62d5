#include "system/fileprocessing/CodecModule.h"

#include "core/logging/Log.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <expected>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velto::CodecModule {

namespace {

std::mutex& foldersLock() {
    static std::mutex lock;
    return lock;
}

QStringList& addedFolders() {
    static QStringList folders;
    return folders;
}

// The running executable's folder, as the kernel names it (links resolved).
std::optional<QString> executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::nullopt;
    const QString file = QFile::decodeName(QByteArray(path, length));
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return std::nullopt;
    return slash == 0 ? QStringLiteral("/") : file.left(slash);
}

// Where modules and helpers are looked for, in order.
QStringList folders() {
    QStringList found;
    if (const auto own = executableFolder()) found << *own;
    std::lock_guard guard(foldersLock());
    return found + addedFolders();
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool ownedByUserOrRoot(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }
bool othersMayWrite(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

struct Judged {
    Descriptor file;  // open for reading, close-on-exec
    QString path;     // with links resolved
};

// Opens `path` when it may be taken as the program's own (the rule in the header), else says why.
// Links are resolved first, so that the file and the folders it really lies in are what is
// judged; the walk then goes down from the root by descriptor without following any link, and
// each folder is judged on what it opened, so a link or a folder put in place meanwhile is refused
// rather than followed.
std::expected<Judged, QString> judge(const QString& path) {
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved) return std::unexpected(systemReason(errno));
    const std::string real(resolved);
    std::free(resolved);

    Descriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStat {};
    if (folder.get() < 0 || ::fstat(folder.get(), &folderStat) != 0) return std::unexpected(systemReason(errno));
    if (!ownedByUserOrRoot(folderStat)) return std::unexpected(QStringLiteral("/ pertence a outro usuário"));
    std::string walked;
    size_t from = 1;
    for (size_t slash = real.find('/', from); slash != std::string::npos; from = slash + 1, slash = real.find('/', from)) {
        const std::string name = real.substr(from, slash - from);
        walked += '/' + name;
        Descriptor next(::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat nextStat {};
        if (next.get() < 0 || ::fstat(next.get(), &nextStat) != 0)
            return std::unexpected(QFile::decodeName(walked.c_str()) + QStringLiteral(": ") + systemReason(errno));
        if (!ownedByUserOrRoot(nextStat))
            return std::unexpected(QFile::decodeName(walked.c_str()) + QStringLiteral(" pertence a outro usuário"));
        // Others may write to a folder above only where it is sticky: then they cannot take away
        // or replace what this user or root has in it.
        if (othersMayWrite(folderStat) && !(folderStat.st_mode & S_ISVTX))
            return std::unexpected(QStringLiteral("outros usuários podem alterar a pasta que contém ") +
                                   QFile::decodeName(walked.c_str()));
        folder = std::move(next);
        folderStat = nextStat;
    }
    // The file's own folder, sticky or not: others could put a file of the name there.
    if (othersMayWrite(folderStat))
        return std::unexpected(QStringLiteral("outros usuários podem alterar a pasta ") +
                               QFile::decodeName(walked.empty() ? "/" : walked.c_str()));
    const std::string name = real.substr(from);
    Descriptor file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat fileStat {};
    if (file.get() < 0 || ::fstat(file.get(), &fileStat) != 0) return std::unexpected(systemReason(errno));
    const QString shown = QFile::decodeName(real.c_str());
    if (!S_ISREG(fileStat.st_mode)) return std::unexpected(shown + QStringLiteral(" não é um arquivo comum"));
    if (!ownedByUserOrRoot(fileStat)) return std::unexpected(shown + QStringLiteral(" pertence a outro usuário"));
    if (othersMayWrite(fileStat)) return std::unexpected(QStringLiteral("outros usuários podem alterar ") + shown);
    return Judged{std::move(file), shown};
}

bool present(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The module's handle, or null when no folder holds one that passes and loads.
void* open(const QString& name) {
    const QString file = QStringLiteral("velto-%1.so").arg(name);
    QString reason = QStringLiteral("não encontrado");
    for (const QString& folder : folders()) {
        const QString path = folder + QLatin1Char('/') + file;
        if (!present(path)) continue;
        auto judged = judge(path);
        if (!judged) {
            reason = judged.error();
            continue;
        }
        // Mapped through the descriptor that was judged, so no rename between the check and the
        // load changes what is loaded. The descriptor stays open for good: its number is the name
        // the loader knows the module by, and must never come to name another file. Never
        // unloaded: the codecs keep threads and static state of their own.
        const QByteArray byDescriptor = "/proc/self/fd/" + QByteArray::number(judged->file.get());
        if (void* handle = ::dlopen(byDescriptor.constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) {
            judged->file.release();
            return handle;
        }
        const char* error = ::dlerror();
        reason = error ? QString::fromLocal8Bit(error).replace(QString::fromLatin1(byDescriptor), judged->path)
                       : QStringLiteral("não carregou");
    }
    Log::error(Log::app(), QStringLiteral("Módulo %1 indisponível: %2").arg(file, reason));
    return nullptr;
}

}  // namespace

void* entry(const QString& name, const char* symbol) {
    static std::mutex lock;
    static std::map<QString, void*> modules;  // null when loading failed
    // A module may export more than one entry point: each is looked up once.
    static std::map<std::pair<QString, std::string>, void*> entries;
    std::lock_guard guard(lock);
    const auto key = std::make_pair(name, std::string(symbol));
    if (auto it = entries.find(key); it != entries.end()) return it->second;
    auto module = modules.find(name);
    if (module == modules.end()) module = modules.emplace(name, open(name)).first;
    void* found = module->second ? ::dlsym(module->second, symbol) : nullptr;
    if (module->second && !found)
        Log::error(Log::app(), QStringLiteral("Módulo velto-%1.so indisponível: %2 não encontrado").arg(name, symbol));
    entries[key] = found;
    return found;
}

std::optional<QString> helper(const QString& name) {
    for (const QString& folder : folders()) {
        const QString path = folder + QStringLiteral("/velto-") + name;
        if (!present(path)) continue;
        const auto judged = judge(path);
        if (!judged) {
            Log::error(Log::app(), QStringLiteral("Programa velto-%1 recusado: %2").arg(name, judged.error()));
            continue;
        }
        if (::access(QFile::encodeName(judged->path).constData(), X_OK) == 0) return judged->path;
    }
    return std::nullopt;
}

void alsoLookIn(const QString& folder) {
    std::lock_guard guard(foldersLock());
    if (!addedFolders().contains(folder)) addedFolders() << folder;
}

}  // namespace velto::CodecModule
