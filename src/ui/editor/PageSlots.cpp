#include "ui/editor/PageSlots.h"

#include <QRegularExpression>

#include <algorithm>

namespace velto::PageSlots {

std::vector<PageSlot> reset(int pageCount) {
    std::vector<PageSlot> out;
    out.reserve(std::size_t(std::max(pageCount, 0)));
    for (int i = 0; i < pageCount; ++i) out.push_back({QUuid::createUuid(), i, 0});
    return out;
}

bool move(std::vector<PageSlot>& slots, int index, int delta) {
    const long long target = (long long)index + delta;
    if (index < 0 || index >= int(slots.size()) || target < 0 || target >= (long long)slots.size()) return false;
    std::swap(slots[std::size_t(index)], slots[std::size_t(target)]);
    return true;
}

void rotate(std::vector<PageSlot>& slots, int index) {
    if (index < 0 || index >= int(slots.size())) return;
    PageSlot& s = slots[std::size_t(index)];
    s.rotation = (s.rotation + 90) % 360;
}

void remove(std::vector<PageSlot>& slots, int index) {
    if (index < 0 || index >= int(slots.size())) return;
    slots.erase(slots.begin() + index);
}

std::optional<long long> position(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

bool drop(std::vector<PageSlot>& slots, const std::optional<QString>& text, int target) {
    if (!text || text->isEmpty()) return false;
    const auto from = position(*text);
    if (!from || *from < 0 || *from >= (long long)slots.size()) return false;
    const PageSlot moved = slots[std::size_t(*from)];
    slots.erase(slots.begin() + std::ptrdiff_t(*from));
    const std::size_t at = std::min(std::size_t(std::max(target, 0)), slots.size());
    slots.insert(slots.begin() + std::ptrdiff_t(at), moved);
    return true;
}

std::vector<int> order(const std::vector<PageSlot>& slots) {
    std::vector<int> out;
    out.reserve(slots.size());
    for (const PageSlot& s : slots) out.push_back(s.index);
    return out;
}

std::map<int, int> rotations(const std::vector<PageSlot>& slots) {
    std::map<int, int> out;
    for (const PageSlot& s : slots)
        if (s.rotation != 0) out[s.index] = s.rotation;
    return out;
}

QString header(int slotCount, int pageCount) {
    return QString::number(slotCount) + QStringLiteral(" de ") + QString::number(pageCount) + QStringLiteral(" páginas");
}

QString caption(const PageSlot& slot) { return QStringLiteral("Página ") + QString::number(slot.index + 1); }

}  // namespace velto::PageSlots
