#include "system/files/PlaceSlots.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

namespace velto::PlaceSlots {

namespace {

struct Slots {
    std::mutex lock;
    std::condition_variable freed;
    std::set<std::pair<QString, QString>> held;
};

Slots& slots() {
    // Never destroyed: a stuck helper's thread may let go of its slot while the process ends.
    static Slots* const all = new Slots;
    return *all;
}

bool anyHeld(const Slots& s, const QString& kind, const QStringList& places) {
    for (const QString& place : places)
        if (s.held.contains({kind, place})) return true;
    return false;
}

QStringList once(QStringList places) {
    places.removeDuplicates();
    return places;
}

}  // namespace

Held::~Held() {
    Slots& s = slots();
    {
        const std::lock_guard guard(s.lock);
        for (const QString& place : std::as_const(m_places)) s.held.erase({m_kind, place});
    }
    s.freed.notify_all();
}

std::unique_ptr<Held> tryTake(const QString& kind, QStringList places) {
    return take(kind, std::move(places), [] { return true; });
}

std::unique_ptr<Held> take(const QString& kind, QStringList places, const std::function<bool()>& stop) {
    places = once(std::move(places));
    Slots& s = slots();
    std::unique_lock guard(s.lock);
    while (anyHeld(s, kind, places)) {
        if (stop()) return nullptr;
        s.freed.wait_for(guard, std::chrono::milliseconds(100));
    }
    for (const QString& place : std::as_const(places)) s.held.insert({kind, place});
    return std::make_unique<Held>(kind, std::move(places));
}

}  // namespace velto::PlaceSlots
