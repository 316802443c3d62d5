#pragma once

#include "platform/Pasteboard.h"

namespace velto {

// The clipboard through Qt's (QClipboard over xcb): Qt follows the owner of the CLIPBOARD
// selection through XFixes notices, so the count moves without any content being transferred.
// Needs the application's QGuiApplication.
class LinuxPasteboard final : public Pasteboard {
    Q_OBJECT
public:
    explicit LinuxPasteboard(QObject* parent = nullptr);

    quint64 changeCount() const override { return m_changeCount; }
    QStringList types() const override;
    QByteArray data(const QString& type) const override;
    std::optional<QString> text() const override;
    QList<QUrl> urls() const override;
    void write(const Content& content) override;

private:
    quint64 m_changeCount = 0;
};

}  // namespace velto
