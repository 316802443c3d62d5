#pragma once

// The pages of the organiser's output as plain values, and what the organiser does to them: fill,
// move with the arrows, move by drag and drop (the dragged cell's position as plain text), turn a
// quarter, remove, and the page order and turns a save writes.

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

namespace velto {

// One page of the output.
struct PageSlot {
    QUuid id;          // the cell's identity, fresh per slot
    int index = 0;     // zero-based page of the source
    int rotation = 0;  // degrees clockwise: 0, 90, 180 or 270

    bool operator==(const PageSlot&) const = default;
};

namespace PageSlots {

// The thumbnails made per window: the first 500 pages.
inline constexpr int kThumbnailLimit = 500;

// One slot per page, in page order, unturned.
std::vector<PageSlot> reset(int pageCount);
// Swaps the slot at `index` with the one `delta` away when that is inside the list.
bool move(std::vector<PageSlot>& slots, int index, int delta);
// A quarter turn clockwise; four turns come back to 0.
void rotate(std::vector<PageSlot>& slots, int index);
void remove(std::vector<PageSlot>& slots, int index);

// The position a dropped text names: a whole decimal number (an optional sign, digits only).
std::optional<long long> position(const QString& text);
// A drop of `text` on the cell at `target`: the slot at the position the text names moves there.
// False (nothing changes) for a text that names no position inside the grid.
bool drop(std::vector<PageSlot>& slots, const std::optional<QString>& text, int target);

// What a save writes: the source pages in slot order, and the turns that are not 0 by page.
std::vector<int> order(const std::vector<PageSlot>& slots);
std::map<int, int> rotations(const std::vector<PageSlot>& slots);

// "3 de 5 páginas".
QString header(int slotCount, int pageCount);
// "Página 3": the page's number in the source, whatever its position.
QString caption(const PageSlot& slot);

}  // namespace PageSlots
}  // namespace velto
