#include "ui/panel/DropTargetContent.h"

namespace velto {

DropTargetContent::DropTargetContent(QWidget* tray, QWidget* parent) : QWidget(parent), m_tray(tray) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_tray) {
        m_tray->setParent(this);
        m_tray->setGeometry(rect());
    }
}

void DropTargetContent::resizeEvent(QResizeEvent*) {
    if (m_tray) m_tray->setGeometry(rect());
}

}  // namespace velto
