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
#include <grp.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velto {

namespace {

// What the user is told the part is, by its file.
QString partOf(const QString& file) {
    static const std::pair<const char*, const char*> parts[] = {
        {"velto-documents.so", "o módulo de documentos"},
        {"velto-image-codecs.so", "o módulo de imagens"},
        {"velto-video-codecs.so", "o módulo de vídeo"},
        {"velto-recorder.so", "o módulo de gravação"},
        {"velto-camera.so", "o módulo da câmera"},
        {"velto-archive", "o leitor de arquivos compactados"},
        {"velto-pdf-pictures", "o renderizador de páginas de PDF"},
        {"velto-image", "o conversor de imagens grandes"},
        {"velto-artwork", "o leitor de capas de álbum"},
    };
    for (const auto& [name, part] : parts)
        if (file == QLatin1String(name)) return QString::fromUtf8(part);
    return file.endsWith(QLatin1String(".so")) ? QStringLiteral("o módulo") : QStringLiteral("o programa auxiliar");
}

}  // namespace

QString ModuleUnavailable::description() const {
    const bool module = file.endsWith(QLatin1String(".so"));
    QString why;
    switch (reason) {
    case Reason::missing: why = QStringLiteral("não está instalado junto ao programa"); break;
    case Reason::refused: why = QStringLiteral("foi recusado: ") + detail; break;
    case Reason::broken:
        why = (module ? QStringLiteral("não pôde ser carregado: ") : QStringLiteral("não pôde ser executado: ")) + detail;
        break;
    }
    QString text = partOf(file) + QStringLiteral(" do Velto Deck (") + file + QStringLiteral(") ") + why;
    text[0] = text[0].toUpper();
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

namespace CodecModule {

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

// Whether anyone but its owner (and root) may write to it: others, or a group not the owner's own.
bool othersMayWrite(const struct stat& st, Accounts& accounts) {
    if (st.st_mode & S_IWOTH) return true;
    return (st.st_mode & S_IWGRP) && !groupIsOwnersAlone(accounts, st.st_uid, st.st_gid);
}

// An entry by a reentrant lookup (getpwuid_r, getgrgid_r), its buffer grown until the entry fits
// (a group of many members takes more than the usual kilobyte); null when there is none.
template <class Entry, class Lookup>
Entry* lookUp(Entry& entry, std::vector<char>& buffer, Lookup lookup) {
    buffer.resize(1024);
    Entry* found = nullptr;
    int error = 0;
    while ((error = lookup(&entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    return error == 0 ? found : nullptr;
}

// The C library's account database; its enumeration is shared by the whole process, hence the lock.
class SystemAccounts final : public Accounts {
public:
    std::optional<User> user(uid_t uid) override {
        struct passwd entry {};
        std::vector<char> buffer;
        const struct passwd* found = lookUp(entry, buffer, [uid](auto... out) { return ::getpwuid_r(uid, out...); });
        if (!found) return std::nullopt;
        return User{QString::fromLocal8Bit(found->pw_name), found->pw_uid, found->pw_gid};
    }

    std::optional<QStringList> members(gid_t group) override {
        struct group entry {};
        std::vector<char> buffer;
        const struct group* found = lookUp(entry, buffer, [group](auto... out) { return ::getgrgid_r(group, out...); });
        if (!found) return std::nullopt;
        QStringList names;
        for (char** member = found->gr_mem; member && *member; ++member) names << QString::fromLocal8Bit(*member);
        return names;
    }

    std::vector<uid_t> primaryOf(gid_t group) override {
        static std::mutex lock;
        std::lock_guard guard(lock);
        std::vector<uid_t> accounts;
        ::setpwent();
        while (const struct passwd* entry = ::getpwent())
            if (entry->pw_gid == group) accounts.push_back(entry->pw_uid);
        ::endpwent();
        return accounts;
    }
};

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
std::expected<Judged, QString> judge(const QString& path, Accounts& accounts) {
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
        if (othersMayWrite(folderStat, accounts) && !(folderStat.st_mode & S_ISVTX))
            return std::unexpected(QStringLiteral("outros usuários podem alterar a pasta que contém ") +
                                   QFile::decodeName(walked.c_str()));
        folder = std::move(next);
        folderStat = nextStat;
    }
    // The file's own folder, sticky or not: others could put a file of the name there.
    if (othersMayWrite(folderStat, accounts))
        return std::unexpected(QStringLiteral("outros usuários podem alterar a pasta ") +
                               QFile::decodeName(walked.empty() ? "/" : walked.c_str()));
    const std::string name = real.substr(from);
    Descriptor file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat fileStat {};
    if (file.get() < 0 || ::fstat(file.get(), &fileStat) != 0) return std::unexpected(systemReason(errno));
    const QString shown = QFile::decodeName(real.c_str());
    if (!S_ISREG(fileStat.st_mode)) return std::unexpected(shown + QStringLiteral(" não é um arquivo comum"));
    if (!ownedByUserOrRoot(fileStat)) return std::unexpected(shown + QStringLiteral(" pertence a outro usuário"));
    if (othersMayWrite(fileStat, accounts)) return std::unexpected(QStringLiteral("outros usuários podem alterar ") + shown);
    return Judged{std::move(file), shown};
}

bool present(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The module's handle, or why no folder holds one that passes and loads (what the first folder
// holding one said).
std::expected<void*, ModuleUnavailable> open(const QString& name) {
    const QString file = QStringLiteral("velto-%1.so").arg(name);
    std::optional<ModuleUnavailable> why;
    const auto keep = [&](ModuleUnavailable::Reason reason, const QString& detail) {
        if (!why) why = ModuleUnavailable{file, reason, detail};
    };
    for (const QString& folder : folders()) {
        const QString path = folder + QLatin1Char('/') + file;
        if (!present(path)) continue;
        auto judged = judge(path, Accounts::system());
        if (!judged) {
            keep(ModuleUnavailable::Reason::refused, judged.error());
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
        keep(ModuleUnavailable::Reason::broken,
             error ? QString::fromLocal8Bit(error).replace(QString::fromLatin1(byDescriptor), judged->path)
                   : QStringLiteral("não carregou"));
    }
    if (!why) why = ModuleUnavailable{file, ModuleUnavailable::Reason::missing, {}};
    Log::error(Log::app(), QStringLiteral("Módulo %1 indisponível: %2")
                               .arg(file, why->reason == ModuleUnavailable::Reason::missing ? QStringLiteral("não encontrado")
                                                                                            : why->detail));
    return std::unexpected(*why);
}

}  // namespace

std::expected<void*, ModuleUnavailable> entry(const QString& name, const char* symbol) {
    static std::mutex lock;
    static std::map<QString, std::expected<void*, ModuleUnavailable>> modules;
    // A module may export more than one entry point: each is looked up once.
    static std::map<std::pair<QString, std::string>, std::expected<void*, ModuleUnavailable>> entries;
    std::lock_guard guard(lock);
    const auto key = std::make_pair(name, std::string(symbol));
    if (auto it = entries.find(key); it != entries.end()) return it->second;
    auto module = modules.find(name);
    if (module == modules.end()) module = modules.emplace(name, open(name)).first;
    std::expected<void*, ModuleUnavailable> found = module->second;
    if (found) {
        found = ::dlsym(*found, symbol);
        if (!*found) {
            Log::error(Log::app(), QStringLiteral("Módulo velto-%1.so indisponível: %2 não encontrado").arg(name, symbol));
            found = std::unexpected(ModuleUnavailable{QStringLiteral("velto-%1.so").arg(name), ModuleUnavailable::Reason::broken,
                                                      QString::fromLatin1(symbol) + QStringLiteral(" não encontrado")});
        }
    }
    entries.emplace(key, found);
    return found;
}

std::expected<QString, ModuleUnavailable> helper(const QString& name) {
    const QString file = QStringLiteral("velto-") + name;
    std::optional<ModuleUnavailable> why;
    for (const QString& folder : folders()) {
        const QString path = folder + QLatin1Char('/') + file;
        if (!present(path)) continue;
        const auto judged = judge(path, Accounts::system());
        if (!judged) {
            Log::error(Log::app(), QStringLiteral("Programa %1 recusado: %2").arg(file, judged.error()));
            if (!why) why = ModuleUnavailable{file, ModuleUnavailable::Reason::refused, judged.error()};
            continue;
        }
        if (::access(QFile::encodeName(judged->path).constData(), X_OK) == 0) return judged->path;
        if (!why) why = ModuleUnavailable{file, ModuleUnavailable::Reason::broken, systemReason(errno)};
    }
    return std::unexpected(why.value_or(ModuleUnavailable{file, ModuleUnavailable::Reason::missing, {}}));
}

void alsoLookIn(const QString& folder) {
    std::lock_guard guard(foldersLock());
    if (!addedFolders().contains(folder)) addedFolders() << folder;
}

Accounts& Accounts::system() {
    static SystemAccounts accounts;
    return accounts;
}

namespace {

bool readOwnersAlone(Accounts& accounts, uid_t owner, gid_t group) {
    const auto user = accounts.user(owner);
    if (!user || user->group != group) return false;
    const auto members = accounts.members(group);
    if (!members) return false;
    for (const QString& member : *members)
        if (member != user->name) return false;
    for (uid_t account : accounts.primaryOf(group))
        if (account != owner) return false;
    return true;
}

}  // namespace

bool groupIsOwnersAlone(Accounts& accounts, uid_t owner, gid_t group) {
    std::lock_guard guard(accounts.m_verdictsLock);
    const auto key = std::make_pair(group, owner);
    if (const auto it = accounts.m_verdicts.find(key); it != accounts.m_verdicts.end()) return it->second;
    return accounts.m_verdicts.emplace(key, readOwnersAlone(accounts, owner, group)).first->second;
}

std::optional<QString> refusal(const QString& path, Accounts& accounts) {
    const auto judged = judge(path, accounts);
    if (judged) return std::nullopt;
    return judged.error();
}

}  // namespace CodecModule
}  // namespace velto
