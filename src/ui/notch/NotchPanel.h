#pragma once

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace velto {

// The window of one notch: frameless, above other windows, never focused unless allowed, on
// every desktop, out of the taskbar and pager. Its frame is the notch's whole canvas; only the
// input area takes the pointer, everywhere else clicks reach the windows below. The window
// controller decides all of that; the panel only carries it out. Main thread.
class NotchPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int normalLevel = 27;
    static constexpr int overlayLevel = 102;  // above menus: the large volume indicator

    NotchPanel();
    ~NotchPanel() override;

    // Whether the panel may take the keyboard focus.
    bool allowsKey() const { return m_allowsKey; }
    void setAllowsKey(bool allows);
    // Takes the keyboard focus when allowed.
    void makeKey();
    bool isKey() const;

    // Where the pointer reaches the panel (window coordinates); an empty area lets everything
    // through. Applied again whenever the native window is re-created.
    const QRegion& inputArea() const { return m_inputArea; }
    bool ignoresMouseEvents() const { return m_inputArea.isEmpty(); }
    void setInputArea(const QRegion& area);

    int level() const { return m_level; }
    void setLevel(int level);

    // Shows the panel in front without activating it, and re-asserts its window-manager state.
    void orderFront();
    void orderOut();
    // Whether the window manager shows the panel on the desktop the user is on.
    bool isOnActiveSpace() const;
    // Applies the window-manager state again (every desktop, above, out of the taskbar).
    void repairWindowState();

    // The outline the content draws now (window coordinates). Without a compositor the window
    // cannot be see-through, so it is cut to this outline instead.
    void setOutline(const QPainterPath& outline);

protected:
    bool event(QEvent* event) override;

private:
    void applyInputArea();

    bool m_allowsKey = false;
    QRegion m_inputArea;
    int m_level = normalLevel;
    bool m_composited = false;
};


}  // namespace velto
