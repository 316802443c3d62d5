#pragma once

// One helper of a kind at a time on each place (the mount a path lies on, MountTable::placeOf).
// A helper that reads a file on a mount whose server went away stays blocked in the kernel, and
// so would the next one sent there: the next one waits for the slot, or does without, instead of
// piling up behind it. The slot is let go when its holder is, which for a stuck helper's thread is
// when the mount comes back.
//
//   auto slot = PlaceSlots::tryTake(QStringLiteral("read"), {place});
//   if (!slot) return;   // the last read there has not come back

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velto::PlaceSlots {

class Held {
public:
    Held(QString kind, QStringList places) : m_kind(std::move(kind)), m_places(std::move(places)) {}
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    QString m_kind;
    QStringList m_places;
};

// The slots of `places` (duplicates count once) for `kind`, all or none: none while another
// holds one of them. Any thread.
std::unique_ptr<Held> tryTake(const QString& kind, QStringList places);
// The same, waiting while another holds one; none once `stop` says true (asked every 0.1 s).
std::unique_ptr<Held> take(const QString& kind, QStringList places, const std::function<bool()>& stop);

}  // namespace velto::PlaceSlots
