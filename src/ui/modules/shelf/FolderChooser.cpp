#include "ui/modules/shelf/FolderChooser.h"

#include "ui/kit/ChooserEntries.h"
#include "ui/kit/ChooserFolder.h"
#include "ui/panel/NearbyDeviceMenu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::FolderChooser {

namespace {

// Once the dialog shows (modal, from exec()), it comes to the front and takes the keyboard.
void bringForward(QWidget* dialog) {
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->raise();
        dialog->activateWindow();
    });
}

}  // namespace

std::optional<QString> choose(const QString& prompt, const QString& near) {
    QFileDialog dialog(nullptr, QString(), kit::chooserFolder(near));
    kit::writeEntriesInAppLocale(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    dialog.setWindowTitle(prompt);
    dialog.setAccessibleName(prompt);
    bringForward(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QString passwordMessage(const QString& fileName, bool wrong) {
    if (wrong) return QStringLiteral("Senha incorreta");
    return QStringLiteral("“") + fileName + QStringLiteral("” está protegido");
}

std::optional<QString> askPassword(const QString& fileName, bool wrong) {
    QDialog dialog;
    dialog.setWindowTitle(passwordMessage(fileName, wrong));
    auto* message = new QLabel(passwordMessage(fileName, wrong));
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto* info = new QLabel(kPasswordInfo);
    info->setWordWrap(true);
    auto* field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    field->setFixedSize(240, 24);
    field->setAccessibleName(QStringLiteral("Senha"));
    auto* buttons = new QDialogButtonBox;
    QPushButton* extract = buttons->addButton(QStringLiteral("Extrair"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    extract->setDefault(true);
    extract->setAccessibleName(QStringLiteral("Extrair"));
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(message);
    layout->addWidget(info);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    bringForward(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString typed = field->text();
    field->clear();
    if (typed.isEmpty()) return std::nullopt;
    return typed;
}

}  // namespace velto::FolderChooser

namespace velto {

TrayDesktop& desktopPrompts() {
    static DesktopPrompts prompts;
    return prompts;
}

std::optional<QString> DesktopPrompts::chooseFolder(const QString& prompt, const QString& near) {
    return FolderChooser::choose(prompt, near);
}

std::optional<QString> DesktopPrompts::askPassword(const QString& fileName, bool wrong) {
    return FolderChooser::askPassword(fileName, wrong);
}

void DesktopPrompts::chooseDevice(const QList<NearbySend::Device>& devices,
                                  std::function<void(const NearbySend::Device&)> pick, AppCommands& commands) {
    NearbyDeviceMenu::chooser(commands)(devices, std::move(pick));
}

std::optional<QString> DesktopPrompts::desktopFolder() const {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir()) return std::nullopt;
    return desktop;
}

std::optional<QString> DesktopPrompts::downloadsFolder() const {
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    if (folders.isEmpty() || folders.constFirst().isEmpty()) return std::nullopt;
    return folders.constFirst();
}

}  // namespace velto
