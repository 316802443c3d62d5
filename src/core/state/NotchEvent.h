#pragma once

namespace velto {

// Everything that can change the notch's presentation.
enum class NotchEvent {
    hoverEntered,   // the pointer entered the hover trigger zone
    hoverExited,    // the pointer left the hover zone
    tap,            // a click on the notch
    hotKey,         // the global toggle hot key
    openRequested,  // another part of the system asks for the expanded panel
    escape,
    clickOutside,   // a click outside the panel
    dragEntered,    // a drag of files, links or text entered the drop zone
    dragExited,     // that drag left without dropping
    dropCompleted,  // the dragged content was dropped and accepted
    dismiss,        // another part of the system asks to close the panel
};

}  // namespace velto
