#include "core/actions/DroppedItem.h"

namespace velto {

QString DroppedItem::id() const {
    switch (m_kind) {
    case Kind::file: return QStringLiteral("file:") + m_url.path(QUrl::FullyDecoded);
    case Kind::link: return QStringLiteral("link:") + m_url.toString(QUrl::FullyEncoded);
    case Kind::text: return QStringLiteral("text:") + QString::number(static_cast<qint64>(::qHash(m_text, size_t(0))));
    }
    return {};
}

std::optional<QUrl> DroppedItem::fileURL() const {
    if (m_kind == Kind::file) return m_url;
    return std::nullopt;
}

QVariant DroppedItem::shareable() const {
    if (m_kind == Kind::text) return m_text;
    return m_url;
}

size_t qHash(const DroppedItem& item, size_t seed) {
    // The case first, then the payload.
    seed = qHashMulti(seed, static_cast<int>(item.kind()));
    return item.kind() == DroppedItem::Kind::text ? qHashMulti(seed, item.text()) : qHashMulti(seed, item.url());
}

}  // namespace velto
