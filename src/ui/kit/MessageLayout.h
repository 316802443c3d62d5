#pragma once

// The parts every message panel of a module is made of (ModuleMessage, ModuleFailureView,
// EmptyModulesView): a big symbol, a headline, an explanation, and the column holding them
// centred in all the room the module's area offers.
//
//   auto column = kit::Stack::vertical(7);
//   column.add(kit::messageSymbol("tray", PaletteRole::tertiary)).add(kit::messageHeadline(title));
//   kit::centreMessage(this, column);

#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"

#include <QString>

class QWidget;

namespace velto::kit {

class Stack;
class SymbolView;

// Wide enough never to wrap by itself: the container's width decides.
constexpr int kNoWrapLimit = 1 << 20;

SymbolView* messageSymbol(const QString& name, const Ink& ink);
Text* messageHeadline(const QString& text);
// Secondary, centred, wrapped at `wrapWidth` points.
Text* messageExplanation(const QString& text, int wrapWidth);
// Installs `column` in `host`, centred in all the room it is given and kept kMessageMargin points
// from its top and bottom edges (the panel's rounded edge among them). In a host too short for
// the whole column, `givesWay` (its symbol) is left out.
constexpr int kMessageMargin = 8;
void centreMessage(QWidget* host, Stack& column, QWidget* givesWay = nullptr);

}  // namespace velto::kit
