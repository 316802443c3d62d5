#pragma once

// A scrolling list of rows known by keys: the list every module shows its items in. The owner
// says which keys are listed, in which order, and how to make the row of a key not listed
// before; the row of a key that stays is kept (a row on screen is updated, never rebuilt) and
// moves to its new place, the row of a key that went is taken away. With a transition, new rows
// enter and leaving rows go through it and moved rows slide to their places; without one,
// everything lands at once. The list scrolls along its direction without scroll bars and, when
// asked, fades its trailing edge (bottom or right) while there is more to scroll to.
//
//   auto* list = new kit::KeyedList(Qt::Vertical, 6);
//   list->setTransition(kit::Transition::opacity());
//   list->keepRow("header", header);                      // the owner's, hidden while unlisted
//   list->setKeys(ids, [&](const QString& id) { return new NoteRow(store.note(id)); });
//   if (auto* row = list->rowAs<NoteRow>(id)) row->setNote(store.note(id));
//
// Rows are laid out one after another with the list's spacing: a column's rows take its width
// and their height for that width, a row's cards take their preferred width and its height.

#include "ui/kit/Animation.h"
#include "ui/kit/Transition.h"

#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velto::kit {

class EdgeFade;

class KeyedList : public QScrollArea {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(const QString& key)>;

    explicit KeyedList(Qt::Orientation orientation = Qt::Vertical, int spacing = 0, QWidget* parent = nullptr);
    ~KeyedList() override;

    // How rows enter and leave, and the animation that slides the rows that stay to their new
    // places (none: everything at once, the default).
    void setTransition(std::optional<Transition> transition,
                       Animation move = Animation::spring(0.35, 0.85));
    // Fades the trailing edge while the rows go on past it.
    void setEdgeFade(bool enabled);

    // A row the owner keeps for `key`: placed while the key is listed, hidden while it is not,
    // never deleted by the list.
    void keepRow(const QString& key, QWidget* row);

    // Lists `keys`, unique, in this order; `make` builds the row of each key not listed now.
    void setKeys(const std::vector<QString>& keys, const Factory& make);

    const std::vector<QString>& keys() const { return m_keys; }
    // The row of a listed key; none for a key not listed (also while its row is leaving).
    QWidget* row(const QString& key) const;
    template <class T>
    T* rowAs(const QString& key) const {
        return qobject_cast<T*>(row(key));
    }
    // The listed rows, in order.
    std::vector<QWidget*> rows() const;

    Qt::Orientation orientation() const { return m_orientation; }
    // Whether the trailing edge fades now.
    bool isEdgeFaded() const;
    // Where the row of `key` is placed (its final place while it slides), in the list's content.
    std::optional<QRect> placeOf(const QString& key) const;
    // Scrolls the least that shows the whole row of `key`, clear of the faded edge; a list not yet
    // shown, or whose range has not yet grown to hold a row just listed, does so once it can.
    void reveal(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Entry {
        QWidget* row = nullptr;
        QRect place;                                 // where it goes
        std::unique_ptr<Animated<QPointF>> shown;    // where it is while it slides
        quint64 listedIn = 0;                        // the last setKeys() that listed it
    };
    class Content;

    void relayout(bool animated = false);
    void placeRow(Entry& entry, const QRect& place, bool animated);
    void retire(QWidget* row, bool kept);
    void refreshFade();
    void applyReveal();

    Qt::Orientation m_orientation;
    int m_spacing;
    std::optional<Transition> m_transition;
    Animation m_move = Animation::none();
    bool m_fade = false;
    bool m_laying = false;
    Content* m_content;
    EdgeFade* m_edge = nullptr;
    std::vector<QString> m_keys;
    // Looked up by key for every row at each change: hashed, so that long lists stay quick. The
    // entries keep their places in the map while others come and go.
    std::unordered_map<QString, Entry> m_entries;
    std::vector<Entry*> m_order;  // the entries of m_keys, in order
    quint64 m_round = 0;
    std::unordered_map<QString, QWidget*> m_kept;
    std::optional<QString> m_reveal;  // a row to show once the range holds it
};

}  // namespace velto::kit
