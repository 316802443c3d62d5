#pragma once

// A field's placeholder shown whole: while the field is empty and its placeholder is wider than
// the field, the field's font is made smaller (down to `smallest` points) until it fits; the
// typed text keeps the field's own font.
//
//   kit::fitPlaceholder(field, 15);    // after the field's font and placeholder are set, and
//                                      // again after each new placeholder

class QLineEdit;

namespace velto::kit {

void fitPlaceholder(QLineEdit* field, double smallest);
// The width a field's placeholder may take: its text area.
int placeholderRoom(const QLineEdit* field);

}  // namespace velto::kit
