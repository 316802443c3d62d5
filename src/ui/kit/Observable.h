#pragma once

// State that views read, and how they learn that it changed.
//
// A store or view model is a QObject with change signals; a view subscribes once and refreshes:
//
//   kit::watch(this, model, &NotchViewModel::stateChanged);            // repaint this widget
//   kit::watch(this, model, &NotchViewModel::stateChanged, [this] { rebuild(); });
//
// A field that notifies only when its value really changes:
//
//   kit::Observable<int> gulpSerial{0};                  // gulpSerial.set(3) emits changed() once
//   kit::watch(this, &gulpSerial);                       // or gulpSerial.onChange(this, fn)
//
// View-local state: a member that repaints its widget when assigned; two widgets have two cells.
//
//   kit::LocalState<bool> hovering{this, false};
//   hovering = true;                                     // repaints `this` when the value changed
//   field->setBinding(text.binding());                   // hand a two-way binding to a child control

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

namespace velto::kit {

// (ui/kit/ContentImage.h) A view refreshed from its model shows other data; one that changes its
// own transient state only moved.
void contentChanged(QWidget* view);
void contentMoved(QWidget* view);

// A two-way binding to a value owned elsewhere: read with get(), write with set().
template <class T>
class Binding {
public:
    Binding() = default;
    Binding(std::function<T()> get, std::function<void(const T&)> set) : m_get(std::move(get)), m_set(std::move(set)) {}
    // A binding to a plain variable the caller keeps alive.
    static Binding to(T& variable) {
        return Binding([&variable] { return variable; }, [&variable](const T& v) { variable = v; });
    }
    // A binding that holds its own value (for previews and tests).
    static Binding constant(T value) {
        auto cell = std::make_shared<T>(std::move(value));
        return Binding([cell] { return *cell; }, [cell](const T& v) { *cell = v; });
    }

    explicit operator bool() const { return static_cast<bool>(m_get); }
    T get() const { return m_get ? m_get() : T{}; }
    void set(const T& value) const {
        if (m_set) m_set(value);
    }

private:
    std::function<T()> m_get;
    std::function<void(const T&)> m_set;
};

// The signal half of Observable (templates cannot declare signals).
class ObservableSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

template <class T>
class Observable : public ObservableSignal {
public:
    explicit Observable(T initial = T{}, QObject* parent = nullptr) : ObservableSignal(parent), m_value(std::move(initial)) {}

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }
    // Stores the value and emits changed() only when it differs from the current one.
    bool set(T value) {
        if (m_value == value) return false;
        m_value = std::move(value);
        Q_EMIT changed();
        return true;
    }
    Observable& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    Binding<T> binding() {
        QPointer<ObservableSignal> self(this);
        return Binding<T>([self, this] { return self ? m_value : T{}; },
                          [self, this](const T& v) {
                              if (self) set(v);
                          });
    }
    // Runs `action` after every change, for as long as `context` lives.
    template <class F>
    QMetaObject::Connection onChange(QObject* context, F&& action) {
        return QObject::connect(this, &ObservableSignal::changed, context, std::forward<F>(action));
    }

private:
    T m_value;
};

// Refreshes `view` whenever `source` emits `signal`; the connection ends with either object.
template <class Source, class Signal>
QMetaObject::Connection watch(QWidget* view, const Source* source, Signal signal) {
    return QObject::connect(source, signal, view, [view] {
        view->update();
        contentChanged(view);
    });
}
template <class Source, class Signal, class F>
QMetaObject::Connection watch(QWidget* view, const Source* source, Signal signal, F&& refresh) {
    return QObject::connect(source, signal, view, std::forward<F>(refresh));
}
inline QMetaObject::Connection watch(QWidget* view, const ObservableSignal* field) {
    return watch(view, field, &ObservableSignal::changed);
}

// A view's own transient state (hover, press, phases, selections). Assigning a different value
// repaints the owning widget, says it moved (a view built now would not show it), and runs the
// optional change hook.
template <class T>
class LocalState {
public:
    LocalState(QWidget* owner, T initial) : m_owner(owner), m_value(std::move(initial)) {}
    LocalState(const LocalState&) = delete;
    LocalState& operator=(const LocalState&) = delete;

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }
    const T* operator->() const { return &m_value; }
    LocalState& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    bool set(T value) {
        if (m_value == value) return false;
        m_value = std::move(value);
        if (m_owner) {
            m_owner->update();
            contentMoved(m_owner);
        }
        if (m_onChange) m_onChange();
        return true;
    }
    // Called after each change, after the repaint was scheduled (for layout work, signals).
    void onChange(std::function<void()> hook) { m_onChange = std::move(hook); }
    Binding<T> binding() {
        return Binding<T>([this] { return m_value; }, [this](const T& v) { set(v); });
    }

private:
    QWidget* m_owner;
    T m_value;
    std::function<void()> m_onChange;
};

}  // namespace velto::kit
