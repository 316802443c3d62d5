#pragma once

#include <QWidget>

#include <functional>

namespace velto {

// The notch's content while a drag is over it: the drop tray in its dragging mode, made by the
// shelf's tray factory; empty while no tray exists.
class DropTargetContent : public QWidget {
    Q_OBJECT
public:
    // It takes `tray` in (none: it stays empty).
    explicit DropTargetContent(QWidget* tray, QWidget* parent = nullptr);
    QWidget* tray() const { return m_tray; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_tray = nullptr;
};

}  // namespace velto
