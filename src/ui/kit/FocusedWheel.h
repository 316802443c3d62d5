#pragma once

// The scroll wheel over a page of settings scrolls the page. A combo box, slider, spin box or date
// field inside `scope` takes the wheel only once it has the keyboard focus (given by a click or by
// Tab, never by the wheel itself); until then the wheel goes on to what holds it, so a page rolled
// past a control never changes the value under the pointer. Scroll bars keep their wheel.
//
//   kit::FocusedWheel::install(settingsWindow);   // once; covers the panes built later too

class QWidget;

namespace velto::kit::FocusedWheel {

void install(QWidget* scope);
// Whether `widget` is a control that waits for the focus before it takes the wheel.
bool guards(const QWidget* widget);

}  // namespace velto::kit::FocusedWheel
