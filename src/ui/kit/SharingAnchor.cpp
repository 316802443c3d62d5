#include "ui/kit/SharingAnchor.h"

namespace velto::kit {

void SharingAnchor::pickerDidChoose(const std::optional<QString>&) {
    if (onClose) onClose();
}

SharingAnchorView::SharingAnchorView(SharingAnchor* anchor, QWidget* parent) : QWidget(parent), m_anchor(nullptr) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAnchor(anchor);
}

void SharingAnchorView::setAnchor(SharingAnchor* anchor) {
    m_anchor = anchor;
    if (m_anchor) m_anchor->view = this;
}

}  // namespace velto::kit
