#pragma once

// The three small controls that reach the front application's keys without opening the panel:
// the preview's toggle between its row and the strip, the chevron beside the collapsed notch that
// opens the side keys, and one side key. Push buttons on the accessibility bus: name = title (the
// chevron's: its tooltip), description = tooltip.
//
//   auto* chevron = new SideToolsChevron(model);               // flips model.sideToolsOpen
//   auto* key = new SideToolKey(item, [=] { perform(item); });

#include "core/context/ProfileItem.h"
#include "ui/kit/Animation.h"
#include "ui/kit/HoverButton.h"
#include "ui/panel/TouchKey.h"

#include <QIcon>

namespace velto {

class NotchViewModel;

// A key of the side tools: the symbol on a small rounded tile, in a slot 32 wide (the width the
// view model counts per key).
class SideToolKey : public ProfileKey {
    Q_OBJECT
public:
    static constexpr int kSlot = 32;
    SideToolKey(const ProfileItem& item, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {kSlot, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRectF tile() const;
};

// Opens and closes the side keys.
class SideToolsChevron : public kit::HoverButton {
    Q_OBJECT
public:
    explicit SideToolsChevron(NotchViewModel& model, QWidget* parent = nullptr);
    static QString tooltip(bool open);
    QSize sizeHint() const override { return {14, 26}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void follow();
    NotchViewModel& m_model;
};

// The preview's way into the strip (with the application's icon) and back.
class SmartToggle : public kit::HoverButton {
    Q_OBJECT
public:
    SmartToggle(NotchViewModel& model, const QString& appName, QIcon icon, QWidget* parent = nullptr);
    static QString tooltip(bool stripShown, const QString& appName);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void follow();
    NotchViewModel& m_model;
    QString m_appName;
    QIcon m_icon;
};

}  // namespace velto
