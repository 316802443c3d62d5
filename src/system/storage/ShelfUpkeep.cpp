#include "system/storage/ShelfUpkeep.h"

#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <memory>

namespace velto {

ShelfUpkeep::ShelfUpkeep(ShelfStore& shelf, JobCenter& jobs, SettingsStore& settings, Clock& clock, QObject* parent)
    : QObject(parent), m_shelf(shelf), m_jobs(jobs), m_settings(settings), m_clock(clock) {}

void ShelfUpkeep::migrate() {
    QPointer<ShelfStore> alive(&m_shelf);
    // Files left missing are forgotten once the migration's entries point where their files went.
    m_shelf.migrateIntoNotchFolder(m_jobs, [alive](int migrated) {
        if (!alive) return;
        alive->forgetMissingFiles();
        if (migrated >= 1)
            Log::info(Log::storage(), QStringLiteral("Mesa: %1 itens movidos para a pasta No Notch").arg(migrated));
    });
}

void ShelfUpkeep::startCleaning() {
    clean();
    // Each look re-arms the next; the chain ends with the upkeep, so it never reaches a shelf that
    // is gone.
    QPointer<ShelfUpkeep> self(this);
    auto due = std::make_shared<QDateTime>(m_clock.now().addSecs(qint64(cleanInterval)));
    auto look = std::make_shared<std::function<void()>>();
    *look = [self, due, next = std::weak_ptr<std::function<void()>>(look)] {
        if (!self) return;
        const QDateTime now = self->m_clock.now();
        if (now >= *due) {
            self->clean();
            *due = now.addSecs(qint64(cleanInterval));
        } else if (now.secsTo(*due) > qint64(cleanInterval)) {
            *due = now.addSecs(qint64(cleanInterval));  // the clock was set back
        }
        if (auto again = next.lock()) self->m_clock.schedule(cleanCheck, [again] { (*again)(); });
    };
    m_clock.schedule(cleanCheck, [look] { (*look)(); });
}

void ShelfUpkeep::adoptOutputs(const QList<QUrl>& outputs) {
    QStringList paths;
    for (const QUrl& url : outputs)
        if (url.isLocalFile()) paths << url.toLocalFile();
    m_shelf.adoptOutputs(paths);
}

void ShelfUpkeep::clean() {
    const std::int64_t days = m_settings.settings().shelfAutoCleanDays;
    const int clamped = static_cast<int>(std::clamp<std::int64_t>(days, 0, std::numeric_limits<int>::max()));
    const int removed = m_shelf.autoClean(clamped, m_clock.now());
    if (removed >= 1) Log::info(Log::storage(), QStringLiteral("Prateleira: %1 itens antigos removidos").arg(removed));
}

}  // namespace velto
