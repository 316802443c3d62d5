#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace velto {

// Why a module or helper cannot be used: no folder the program looks in holds it, the one there
// failed the checks below, or it passed them but does not load (or run).
struct ModuleUnavailable {
    enum class Reason { missing, refused, broken };
    QString file;  // "velto-documents.so", "velto-archive"
    Reason reason = Reason::missing;
    QString detail;  // refused, broken: the check's or the loader's own words

    // Which part of the program it is and why it is not there, for the user: "O módulo de
    // documentos do Velto Deck (velto-documents.so) foi recusado: outros usuários podem alterar a
    // pasta /opt/velto.", "… não está instalado junto ao programa."
    QString description() const;
    bool operator==(const ModuleUnavailable&) const = default;
};

namespace CodecModule {

// Modules and helpers are the program's own files: they are taken only from the running
// executable's folder (and from the folders added by alsoLookIn), and only when the file and
// every folder that leads to it (links resolved) belong to this user or to root and no other user
// can change them: neither the file nor its folder may be writable by others, nor by a group other
// than its owner's own (the owner's primary group, which no other account has as its primary
// group or lists as a member: the private group a user gets on Debian, so that a checkout made
// under umask 0002 passes); a folder further up may be writable by others only when it is sticky
// and what lies under it is this user's or root's (as /tmp is). A file that fails is never loaded
// or run; the reason is logged and answered.

// Loads the module "velto-<name>.so" once per process and returns its entry point `symbol`, or why
// it cannot be had. The module is mapped from the very file that was judged (through its open
// descriptor), so nothing renamed in between is loaded. Modules stay loaded until the process
// ends, and one that failed is not looked for again. Any thread.
std::expected<void*, ModuleUnavailable> entry(const QString& name, const char* symbol);

// The object the module's entry point `symbol` makes (a function returning T*), or why there is
// none. The module is loaded once; the entry point answers the same object.
template <class T>
std::expected<T*, ModuleUnavailable> loaded(const QString& name, const char* symbol) {
    using Entry = T* (*)();
    const auto found = entry(name, symbol);
    if (!found) return std::unexpected(found.error());
    if (T* made = reinterpret_cast<Entry>(*found)()) return made;
    return std::unexpected(ModuleUnavailable{QStringLiteral("velto-%1.so").arg(name), ModuleUnavailable::Reason::broken,
                                             QString::fromLatin1(symbol) + QStringLiteral(" não respondeu")});
}
template <class T>
T* load(const QString& name, const char* symbol) {
    return loaded<T>(name, symbol).value_or(nullptr);
}

// The helper executable "velto-<name>" (its path with links resolved), or why no folder holds one
// that passes the checks above and may be run. Judged anew at every call. Any thread.
std::expected<QString, ModuleUnavailable> helper(const QString& name);

// Adds a folder to look in after the executable's own. Tests and benchmarks, whose executables
// lie elsewhere in the build, add the folder the build writes the program to; the program itself
// adds none, so nothing outside it (no variable, no setting) decides where code is loaded from.
void alsoLookIn(const QString& folder);

// What the checks read of the account database.
class Accounts {
public:
    struct User {
        QString name;
        uid_t uid = 0;
        gid_t group = 0;  // the primary group
    };
    virtual ~Accounts() = default;
    virtual std::optional<User> user(uid_t uid) = 0;
    // The names the group lists as its members; none when there is no such group.
    virtual std::optional<QStringList> members(gid_t group) = 0;
    // Every account whose primary group it is.
    virtual std::vector<uid_t> primaryOf(gid_t group) = 0;

    // The system's (passwd and group through the name service, as the C library reads them).
    static Accounts& system();

private:
    friend bool groupIsOwnersAlone(Accounts& accounts, uid_t owner, gid_t group);
    // groupIsOwnersAlone's verdicts on this database, by group and owner: every helper lookup
    // judges the same folders, and listing the accounts by primary group walks them all.
    std::mutex m_verdictsLock;
    std::map<std::pair<gid_t, uid_t>, bool> m_verdicts;
};

// Whether `group` admits nobody but `owner`: it is the owner's primary group, lists no other member
// and is no other account's primary group. A group the database does not know is nobody's own.
// Each database is read once per group and owner; the verdict holds for that database's life.
bool groupIsOwnersAlone(Accounts& accounts, uid_t owner, gid_t group);

// Why the file at `path` would not be taken as the program's own by the rule above, with `accounts`
// telling whose a group is; none when it would.
std::optional<QString> refusal(const QString& path, Accounts& accounts);

}  // namespace CodecModule
}  // namespace velto
