#include "system/fileprocessing/CodecModule.h"

#include "core/logging/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace velto::CodecModule {

namespace {

// Where modules and helpers are looked for, in order.
QStringList folders() {
    QStringList found;
    if (QCoreApplication::instance()) found << QCoreApplication::applicationDirPath();
    found << buildFolder();
    return found;
}

}  // namespace

void* entry(const QString& name, const char* symbol) {
    static std::mutex lock;
    // A module may export more than one entry point: each is looked up once.
    static std::map<std::pair<QString, std::string>, void*> loaded;  // null when loading failed
    std::lock_guard guard(lock);
    const auto key = std::make_pair(name, std::string(symbol));
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;

    const QString file = QStringLiteral("velto-%1.so").arg(name);
    void* found = nullptr;
    QString reason = QStringLiteral("não encontrado");
    for (const QString& folder : folders()) {
        const QString path = folder + QLatin1Char('/') + file;
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded: the codecs keep threads and static state of their own. Loading a module
        // a second time finds the one already mapped.
        auto* library = new QLibrary(path);
        library->setLoadHints(QLibrary::PreventUnloadHint);
        if (library->load()) {
            found = reinterpret_cast<void*>(library->resolve(symbol));
            if (found) break;
        }
        reason = library->errorString();
        delete library;
    }
    if (!found) Log::error(Log::app(), QStringLiteral("Módulo %1 indisponível: %2").arg(file, reason));
    loaded[key] = found;
    return found;
}

std::optional<QString> helper(const QString& name) {
    for (const QString& folder : folders()) {
        const QString path = folder + QStringLiteral("/velto-") + name;
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable()) return path;
    }
    return std::nullopt;
}

}  // namespace velto::CodecModule
