#include "ui/panel/DropTargetContent.h"

namespace velto {

DropTargetContent::DropTargetContent(std::function<QWidget*()> makeTray, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (makeTray) m_tray = makeTray();
    if (m_tray) {
        m_tray->setParent(this);
        m_tray->setGeometry(rect());
    }
}

void DropTargetContent::resizeEvent(QResizeEvent*) {
    if (m_tray) m_tray->setGeometry(rect());
}

}  // namespace velto
