#include "ui/kit/MessageLayout.h"

#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"

#include <QWidget>

namespace velto::kit {

SymbolView* messageSymbol(const QString& name, const Ink& ink) {
    auto* s = new SymbolView(name, 22);
    s->setInk(ink);
    return s;
}

Text* messageHeadline(const QString& text) { return new Text(text, 13, Weight::semibold); }

Text* messageExplanation(const QString& text, int wrapWidth) {
    auto* t = new Text(text, 11);
    t->setRole(PaletteRole::secondary);
    t->setAlignment(Qt::AlignHCenter);
    t->setWrapWidth(wrapWidth);
    return t;
}

void centreMessage(QWidget* host, Stack& column) {
    Stack::vertical().spring().add(column.layout()).spring().install(host);
    column.layout()->setAlignment(Qt::AlignHCenter);
    host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

}  // namespace velto::kit
