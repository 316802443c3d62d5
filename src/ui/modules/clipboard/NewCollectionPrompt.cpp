#include "ui/modules/clipboard/NewCollectionPrompt.h"

#include "ui/modules/clipboard/ClipboardListing.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

NewCollectionPrompt::NewCollectionPrompt(QWidget* parent) : QDialog(parent) {
    setWindowTitle(clipboard_texts::promptTitle);
    // Above the notch, which stays on top of everything else.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* message = new QLabel(clipboard_texts::promptTitle);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto* info = new QLabel(clipboard_texts::promptInfo);
    info->setWordWrap(true);
    m_field = new QLineEdit;
    m_field->setFixedSize(240, 24);
    m_field->setPlaceholderText(clipboard_texts::promptPlaceholder);
    m_field->setAccessibleName(clipboard_texts::promptPlaceholder);
    auto* buttons = new QDialogButtonBox;
    m_create = buttons->addButton(clipboard_texts::create, QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(clipboard_texts::cancel, QDialogButtonBox::RejectRole);
    m_create->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(info);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
    m_field->setFocus();
}

void NewCollectionPrompt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The notch's windows never take the keyboard: the prompt takes it itself.
    raise();
    activateWindow();
    m_field->setFocus();
}

std::optional<QString> NewCollectionPrompt::ask() {
    NewCollectionPrompt prompt;
    const bool created = prompt.exec() == QDialog::Accepted;
    if (!created) return std::nullopt;
    return prompt.m_field->text();
}

}  // namespace velto
