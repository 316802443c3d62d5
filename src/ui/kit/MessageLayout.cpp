#include "ui/kit/MessageLayout.h"

#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"

#include <QEvent>
#include <QLayout>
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

namespace {
// Shows the part that gives way only while the whole column fits the host.
class MessageFit : public QObject {
public:
    MessageFit(QWidget* host, QLayout* column, QWidget* givesWay)
        : QObject(host), m_host(host), m_column(column), m_part(givesWay) {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) fit();
        return false;
    }

private:
    void fit() {
        // The column's height with the part shown, whether it is shown now or not.
        int full = m_column->sizeHint().height();
        if (m_part->isHidden()) full += m_part->sizeHint().height() + m_column->spacing();
        const bool fits = full <= m_host->height() - 2 * kMessageMargin;
        if (fits == m_part->isHidden()) m_part->setVisible(fits);
    }

    QWidget* m_host;
    QLayout* m_column;
    QWidget* m_part;
};
}  // namespace

void centreMessage(QWidget* host, Stack& column, QWidget* givesWay) {
    Stack::vertical().padding(0, kMessageMargin, 0, kMessageMargin).spring().add(column.layout()).spring().install(host);
    column.layout()->setAlignment(Qt::AlignHCenter);
    host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (givesWay) new MessageFit(host, column.layout(), givesWay);
}

}  // namespace velto::kit
