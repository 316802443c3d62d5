#include "platform/linux/LinuxPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace velto {

namespace {

const QMimeData* offered() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

}  // namespace

LinuxPasteboard::LinuxPasteboard(QObject* parent) : Pasteboard(parent) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode != QClipboard::Clipboard) return;
            ++m_changeCount;
            Q_EMIT changed();
        });
}

QStringList LinuxPasteboard::types() const {
    const QMimeData* data = offered();
    return data ? data->formats() : QStringList();
}

QByteArray LinuxPasteboard::data(const QString& type) const {
    const QMimeData* data = offered();
    return data && data->hasFormat(type) ? data->data(type) : QByteArray();
}

std::optional<QString> LinuxPasteboard::text() const {
    const QMimeData* data = offered();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

QList<QUrl> LinuxPasteboard::urls() const {
    const QMimeData* data = offered();
    return data ? data->urls() : QList<QUrl>();
}

void LinuxPasteboard::write(const Content& content) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    auto* data = new QMimeData;
    if (content.text) data->setText(*content.text);
    if (!content.urls.isEmpty()) data->setUrls(content.urls);
    if (!content.png.isEmpty()) data->setData(QStringLiteral("image/png"), content.png);
    if (content.concealed) {
        data->setData(QString::fromLatin1(kConcealedType), QByteArray());
        data->setData(QString::fromLatin1(kPasswordHintType), QByteArrayLiteral("secret"));
    }
    // Taking the clipboard empties what another client offered; the clipboard owns `data`.
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

}  // namespace velto
