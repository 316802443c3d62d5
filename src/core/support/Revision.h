#pragma once

// A store's change counter: a reader keeps the value it last saw and knows the store changed when
// the value differs. Values come from one counter for the whole process, so two stores (or a store
// made again where an old one lay) never hand out the same value.
//
//   Revision m_revision;            // in the store
//   m_revision.bump();              // at each change, before the change signal
//   if (seen != store.revision()) rebuild();

#include <QtGlobal>

#include <atomic>

namespace velto {

class Revision {
public:
    Revision() : m_value(next()) {}
    quint64 value() const { return m_value; }
    void bump() { m_value = next(); }

private:
    static quint64 next() {
        static std::atomic<quint64> counter{0};
        return ++counter;
    }
    quint64 m_value;
};

}  // namespace velto
