#include "core/mail/IMAPValue.h"

namespace velto {

IMAPValue IMAPValue::atom(QString text) {
    IMAPValue v;
    v.m_kind = Kind::atom;
    v.m_atom = std::move(text);
    return v;
}

IMAPValue IMAPValue::string(QByteArray bytes) {
    IMAPValue v;
    v.m_kind = Kind::string;
    v.m_bytes = std::move(bytes);
    return v;
}

IMAPValue IMAPValue::list(std::vector<IMAPValue> items) {
    IMAPValue v;
    v.m_kind = Kind::list;
    v.m_items = std::move(items);
    return v;
}

std::optional<QString> IMAPValue::text() const {
    switch (m_kind) {
    case Kind::atom: return m_atom;
    case Kind::string: return QString::fromUtf8(m_bytes);
    default: return std::nullopt;
    }
}

}  // namespace velto
