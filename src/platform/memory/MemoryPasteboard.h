#pragma once

#include "platform/Pasteboard.h"

#include <QMap>

namespace velto {

// A clipboard of the test's own: writes are kept as typed data, and offer() stands for another
// application copying something.
class MemoryPasteboard final : public Pasteboard {
    Q_OBJECT
public:
    using Pasteboard::Pasteboard;

    quint64 changeCount() const override { return m_changeCount; }
    QStringList types() const override { return m_types; }
    QByteArray data(const QString& type) const override { return m_data.value(type); }
    std::optional<QString> text() const override {
        for (const char* type : {"text/plain;charset=utf-8", "text/plain"})
            if (m_data.contains(QLatin1String(type))) return QString::fromUtf8(m_data.value(QLatin1String(type)));
        return std::nullopt;
    }
    QList<QUrl> urls() const override {
        QList<QUrl> out;
        for (const QByteArray& line : m_data.value(QStringLiteral("text/uri-list")).split('\n')) {
            const QByteArray l = line.trimmed();
            if (!l.isEmpty() && !l.startsWith('#')) out << QUrl::fromEncoded(l);
        }
        return out;
    }

    void write(const Content& content) override {
        QList<std::pair<QString, QByteArray>> typed;
        if (content.text) typed.append({QStringLiteral("text/plain"), content.text->toUtf8()});
        if (!content.urls.isEmpty()) {
            QByteArray list;
            for (const QUrl& url : content.urls) list += url.toEncoded() + "\r\n";
            typed.append({QStringLiteral("text/uri-list"), list});
        }
        if (!content.png.isEmpty()) typed.append({QStringLiteral("image/png"), content.png});
        if (content.concealed) {
            typed.append({QString::fromLatin1(kConcealedType), QByteArray()});
            typed.append({QString::fromLatin1(kPasswordHintType), QByteArrayLiteral("secret")});
        }
        offer(typed);
    }

    // Another application puts these types on the clipboard, in this order.
    void offer(const QList<std::pair<QString, QByteArray>>& typed) {
        m_types.clear();
        m_data.clear();
        for (const auto& [type, bytes] : typed) {
            m_types << type;
            m_data.insert(type, bytes);
        }
        ++m_changeCount;
        Q_EMIT changed();
    }

private:
    quint64 m_changeCount = 0;
    QStringList m_types;
    QMap<QString, QByteArray> m_data;
};

}  // namespace velto
