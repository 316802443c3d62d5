#pragma once

// One key of the front application's toolbar: a rounded tile with the key's symbol over its short
// title, lit with the accent while the pointer is over it and for a moment after a click. The
// strip in the preview and the Tools module's section cards use it. A push button on the
// accessibility bus: its name is the title, its description the tooltip.
//
//   auto* key = new TouchKey(item, 58, 42, [=] { perform(item); });

#include "core/context/ProfileItem.h"
#include "ui/kit/Animation.h"
#include "ui/kit/HoverButton.h"

namespace velto {

// What the toolbar's keys share: the item, its title and tooltip on the accessibility bus, and the
// light of the hover and of the flash after a click, each repainting this key only.
class ProfileKey : public kit::HoverButton {
    Q_OBJECT
public:
    const ProfileItem& item() const { return m_item; }
    // The title; for a shortcut also its keys: "Exportar (Ctrl+E)".
    static QString tooltip(const ProfileItem& item);
    // How lit the tile is (0 to 1): the hover's and the click's flash, whichever is brighter.
    double light() const;

protected:
    ProfileKey(const ProfileItem& item, std::function<void()> action, QWidget* parent);
    double hover() const { return m_hover.value(); }
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    ProfileItem m_item;
    kit::Animated<double> m_hover{this, 0.0};
    kit::Animated<double> m_flash{this, 0.0};
};

class TouchKey : public ProfileKey {
    Q_OBJECT
public:
    TouchKey(const ProfileItem& item, int width, int height, std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QSize m_size;
};

}  // namespace velto
