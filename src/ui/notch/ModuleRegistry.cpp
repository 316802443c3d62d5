#include "ui/notch/ModuleRegistry.h"

#include "core/logging/Log.h"

#include <algorithm>

namespace velto {

ModuleRegistry::ModuleRegistry(QObject* parent) : QObject(parent) {}

ModuleRegistry::~ModuleRegistry() = default;

void ModuleRegistry::registerModule(std::unique_ptr<NotchModule> module) {
    Q_ASSERT(module);
    const QString id = module->id();
    for (const auto& existing : m_modules)
        if (existing->id() == id) qFatal("Module registered twice: %s", qPrintable(id));
    m_modules.push_back(std::move(module));
    Q_EMIT modulesChanged();
}

std::vector<NotchModule*> ModuleRegistry::modules() const {
    std::vector<NotchModule*> list;
    list.reserve(m_modules.size());
    for (const auto& module : m_modules) list.push_back(module.get());
    return list;
}

std::vector<NotchModule*> ModuleRegistry::ordered(const QStringList& moduleOrder) const {
    struct Ranked {
        qsizetype rank;
        NotchModule* module;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(m_modules.size());
    for (qsizetype offset = 0; offset < qsizetype(m_modules.size()); ++offset) {
        NotchModule* module = m_modules[offset].get();
        const qsizetype place = moduleOrder.indexOf(module->id());
        ranked.push_back({place >= 0 ? place : moduleOrder.size() + offset, module});
    }
    std::ranges::stable_sort(ranked, {}, &Ranked::rank);
    std::vector<NotchModule*> list;
    list.reserve(ranked.size());
    for (const auto& r : ranked) list.push_back(r.module);
    return list;
}

std::vector<NotchModule*> ModuleRegistry::visible(const QStringList& moduleOrder, const QStringList& hiddenModules) const {
    auto list = ordered(moduleOrder);
    std::erase_if(list, [&](NotchModule* module) { return hiddenModules.contains(module->id()); });
    return list;
}

void ModuleRegistry::activateIfNeeded(NotchModule& module) {
    const QString id = module.id();
    if (m_activated.contains(id)) return;
    const auto result = module.activate();
    if (result) {
        m_activated.insert(id);
        clearFailure(id);
        return;
    }
    setFailure(id, result.error());
    Log::error(Log::modules(), QStringLiteral("Módulo %1 falhou ao iniciar: %2").arg(id, result.error()));
}

void ModuleRegistry::retry(const QString& id) {
    clearFailure(id);
    for (const auto& module : m_modules) {
        if (module->id() == id) {
            activateIfNeeded(*module);
            return;
        }
    }
}

void ModuleRegistry::setFailure(const QString& id, const QString& text) {
    const auto it = m_failures.find(id);
    if (it != m_failures.end() && it->second == text) return;
    m_failures[id] = text;
    Q_EMIT failuresChanged();
}

void ModuleRegistry::clearFailure(const QString& id) {
    if (m_failures.erase(id)) Q_EMIT failuresChanged();
}

}  // namespace velto
