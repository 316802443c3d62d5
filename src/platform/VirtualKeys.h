#pragma once

#include "core/input/KeyCombo.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velto::virtualkeys {

// Stored shortcuts keep the keyboard's virtual key codes by key position on a US layout
// (0 is A, 45 N, 49 the space bar, 122 F1). These give the X keysym a position carries on
// that layout, and back; 0 / none for codes and keysyms outside the table.
quint32 keysymFor(quint32 keyCode);
std::optional<quint32> keyCodeFor(quint32 keysym);

// The text the key types with no modifier held, empty for keys that type nothing printable
// (return, arrows, function keys). Global shortcuts are grabbed on whichever key carries the
// position's keysym, so this is also the name of the key that a shortcut really listens to.
QString typedText(quint32 keyCode);

// Whether the keysym is a modifier key itself (Shift, Control, Alt, Super, Meta, Hyper, the level
// shifts, the locks).
bool isModifier(quint32 keysym);

// The modifiers an X key event's state holds, as stored: Ctrl → control, Alt → option, Shift →
// shift, Super → command (the way global shortcuts are grabbed). Locks and other bits are dropped.
KeyCombo::Modifiers modifiersFromX(quint32 state);

}  // namespace velto::virtualkeys
