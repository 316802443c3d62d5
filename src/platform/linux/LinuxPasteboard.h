#pragma once

#include "platform/Pasteboard.h"
#include "platform/linux/X11SelectionReader.h"

#include <chrono>

namespace velto {

// The clipboard through Qt's (QClipboard over xcb): Qt follows the owner of the CLIPBOARD
// selection through XFixes notices, so the count moves without any content being transferred:
// at once for the application's own writes, and for other clients' copies when the owner changes
// (PRIMARY, the mouse selection, is never counted). Readers go through a connection of their own
// and wait at most `readTimeout` for the owner. Needs the application's QGuiApplication.
class LinuxPasteboard final : public Pasteboard {
    Q_OBJECT
public:
    explicit LinuxPasteboard(QObject* parent = nullptr);
    explicit LinuxPasteboard(std::chrono::milliseconds readTimeout, QObject* parent = nullptr);

    quint64 changeCount() const override { return m_changeCount; }
    QStringList types() const override;
    QByteArray data(const QString& type) const override;
    std::optional<QString> text() const override;
    QList<QUrl> urls() const override;
    void write(const Content& content) override;
    std::unique_ptr<Reader> reader() const override { return m_reader.reader(); }

    static constexpr std::chrono::milliseconds defaultReadTimeout{3000};

private:
    quint64 m_changeCount = 0;
    X11SelectionReader m_reader;
};

}  // namespace velto
