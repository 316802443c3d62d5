#include "ui/kit/FocusedWheel.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace velto::kit::FocusedWheel {

namespace {

// Watches the application's events for the widgets of one window: a control is made anew with
// each pane, so no per-control filter would keep up.
class Guard : public QObject {
public:
    explicit Guard(QWidget* scope) : QObject(scope), m_scope(scope) {
        for (QWidget* child : scope->findChildren<QWidget*>()) settle(child);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Polish && type != QEvent::Show) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !m_scope || !m_scope->isAncestorOf(widget)) return false;
        // A control polished before its pane joined the window is settled when it shows there.
        if (type == QEvent::Polish || type == QEvent::Show) {
            settle(widget);
            return false;
        }
        if (!guards(widget) || hasFocusWithin(widget)) return false;
        // Left unaccepted, the wheel goes on to the control's parents: the page scrolls.
        event->ignore();
        return true;
    }

private:
    // The wheel itself never gives the focus: a control rolled over stays unfocused.
    static void settle(QWidget* widget) {
        if (guards(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
    }
    static bool hasFocusWithin(const QWidget* widget) {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == widget || widget->isAncestorOf(focus));
    }

    QPointer<QWidget> m_scope;
};

}  // namespace

void install(QWidget* scope) {
    if (scope) new Guard(scope);
}

bool guards(const QWidget* widget) {
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

}  // namespace velto::kit::FocusedWheel
