#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace velto {

// One thing dropped onto the notch: a file or folder, a web link, or plain text. Never stored.
class DroppedItem {
public:
    enum class Kind { file = 0, link = 1, text = 2 };

    static DroppedItem file(QUrl url) { return DroppedItem(Kind::file, std::move(url), {}); }
    static DroppedItem link(QUrl url) { return DroppedItem(Kind::link, std::move(url), {}); }
    static DroppedItem text(QString text) { return DroppedItem(Kind::text, {}, std::move(text)); }

    Kind kind() const { return m_kind; }
    // The payload of `file` and `link`; empty for `text`.
    const QUrl& url() const { return m_url; }
    // The payload of `text`; empty otherwise.
    const QString& text() const { return m_text; }

    // The identity in lists: "file:<path>", "link:<address>" or "text:<hash>". The text hash is
    // stable within one run only; nothing stores these ids.
    QString id() const;
    std::optional<QUrl> fileURL() const;
    // What a sharing service receives for the item: the address of a file or link (QUrl), the
    // text itself (QString).
    QVariant shareable() const;

    bool operator==(const DroppedItem& other) const {
        return m_kind == other.m_kind && m_url == other.m_url && m_text == other.m_text;
    }

private:
    DroppedItem(Kind kind, QUrl url, QString text) : m_kind(kind), m_url(std::move(url)), m_text(std::move(text)) {}
    Kind m_kind;
    QUrl m_url;
    QString m_text;
};

size_t qHash(const DroppedItem& item, size_t seed = 0);

}  // namespace velto
