#include "ui/modules/shelf/forms/FormRow.h"

#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"

namespace velto {

FormRow::FormRow(const QString& label, const QList<QWidget*>& content, QWidget* parent)
    : QWidget(parent), m_label(new kit::Text(label, 11.5, kit::Weight::medium)) {
    m_label->setRole(kit::PaletteRole::secondary);
    m_label->setFixedWidth(kLabelWidth);
    m_label->setWrapWidth(kLabelWidth);
    m_label->setAccessibleName(label);
    auto stack = kit::Stack::horizontal(kSpacing);
    stack.add(m_label);
    for (QWidget* w : content) stack.add(w);
    stack.spring();
    stack.install(this);
    setMinimumHeight(kMinHeight);
}

QString FormRow::label() const { return m_label->text(); }

}  // namespace velto
