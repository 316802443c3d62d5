#pragma once

#include <QtGlobal>

#include <optional>

namespace velto::virtualkeys {

// Stored shortcuts keep the keyboard's virtual key codes by key position on a US layout
// (0 is A, 45 N, 49 the space bar, 122 F1). These give the X keysym a position carries on
// that layout, and back; 0 / none for codes and keysyms outside the table.
quint32 keysymFor(quint32 keyCode);
std::optional<quint32> keyCodeFor(quint32 keysym);

}  // namespace velto::virtualkeys
