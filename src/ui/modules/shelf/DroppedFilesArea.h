#pragma once

// The middle of the drop tray: where the items lie (a button that shows the place in the file
// manager), a hint, and the items as a row of tiles. A click on a file tile selects that file for
// the tray's tools and actions, a second click goes back to all items; a right click opens the
// item's menu. Lit while a drag hovers the notch's "No notch" zone.

#include <QWidget>

namespace velto {

class TrayActions;
namespace kit {
class KeyedList;
class Text;
class HoverButton;
}  // namespace kit

class DroppedFilesArea : public QWidget {
    Q_OBJECT
public:
    explicit DroppedFilesArea(TrayActions& tray, QWidget* parent = nullptr);

    // Reads the items and the selection again.
    void refresh();
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    kit::KeyedList* list() const { return m_list; }
    kit::HoverButton* placeButton() const { return m_place; }
    QString placeText() const;
    kit::Text* hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* makeTile(const QString& key);

    TrayActions& m_tray;
    kit::HoverButton* m_place;
    kit::Text* m_hint;
    kit::KeyedList* m_list;
    bool m_highlighted = false;
};

}  // namespace velto
