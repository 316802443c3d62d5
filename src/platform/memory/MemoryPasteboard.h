#pragma once

#include "platform/Pasteboard.h"

#include <QMap>

#include <algorithm>
#include <atomic>
#include <memory>

namespace velto {

// A clipboard of the test's own: writes are kept as typed data, and offer() stands for another
// application copying something. A reader sees what was offered when it was made; while the
// clipboard is made unresponsive every read answers nothing, as an owner that never answers.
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
    QList<QUrl> urls() const override { return parseUriList(m_data.value(QStringLiteral("text/uri-list"))); }

    void write(const Content& content) override {
        QList<std::pair<QString, QByteArray>> typed;
        if (content.text) typed.append({QStringLiteral("text/plain"), content.text->toUtf8()});
        if (!content.urls.isEmpty()) {
            QByteArray list;
            for (const QUrl& url : content.urls) list += url.toEncoded() + "\r\n";
            typed.append({QStringLiteral("text/uri-list"), list});
            if (std::all_of(content.urls.begin(), content.urls.end(), [](const QUrl& u) { return u.isLocalFile(); }))
                typed.append({QString::fromLatin1(kGnomeFilesType), gnomeCopiedFiles(content.urls)});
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

    std::unique_ptr<Reader> reader() const override {
        return std::make_unique<SnapshotReader>(m_types, m_data, m_unresponsive, m_reads);
    }
    void setUnresponsive(bool unresponsive) { *m_unresponsive = unresponsive; }
    // How many types() and data() calls all readers answered or refused.
    int reads() const { return *m_reads; }

private:
    class SnapshotReader final : public Reader {
    public:
        SnapshotReader(QStringList types, QMap<QString, QByteArray> data, std::shared_ptr<std::atomic<bool>> unresponsive,
                       std::shared_ptr<std::atomic<int>> reads)
            : m_types(std::move(types)), m_data(std::move(data)), m_unresponsive(std::move(unresponsive)),
              m_reads(std::move(reads)) {}
        std::optional<QStringList> types() override {
            ++*m_reads;
            if (*m_unresponsive || m_types.isEmpty()) return std::nullopt;
            return m_types;
        }
        std::optional<Data> data(const QString& type, qint64 limit) override {
            ++*m_reads;
            if (*m_unresponsive || !m_data.contains(type)) return std::nullopt;
            const QByteArray& bytes = m_data[type];
            if (bytes.size() <= limit) return Data{bytes, true};
            return Data{bytes.left(qsizetype(limit)), false};
        }

    private:
        QStringList m_types;
        QMap<QString, QByteArray> m_data;
        std::shared_ptr<std::atomic<bool>> m_unresponsive;
        std::shared_ptr<std::atomic<int>> m_reads;
    };

    quint64 m_changeCount = 0;
    QStringList m_types;
    QMap<QString, QByteArray> m_data;
    std::shared_ptr<std::atomic<bool>> m_unresponsive = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> m_reads = std::make_shared<std::atomic<int>>(0);
};

}  // namespace velto
