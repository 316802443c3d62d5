#include "core/actions/DropAction.h"

#include <algorithm>

namespace velto {

namespace {

bool isFile(const DroppedItem& item) { return item.kind() == DroppedItem::Kind::file; }

}  // namespace

QString DropAction::id() const {
    switch (m_kind) {
    case Kind::open: return QStringLiteral("files.open");
    case Kind::reveal: return QStringLiteral("files.reveal");
    case Kind::copyPath: return QStringLiteral("files.copyPath");
    case Kind::copyContent: return QStringLiteral("content.copy");
    }
    return {};
}

QString DropAction::title() const {
    switch (m_kind) {
    case Kind::open: return QStringLiteral("Abrir");
    case Kind::reveal: return QStringLiteral("Mostrar no gerenciador de arquivos");
    case Kind::copyPath: return QStringLiteral("Copiar caminho");
    case Kind::copyContent: return QStringLiteral("Copiar");
    }
    return {};
}

QString DropAction::symbol() const {
    switch (m_kind) {
    case Kind::open: return QStringLiteral("arrow.up.forward.app");
    case Kind::reveal: return QStringLiteral("folder");
    case Kind::copyPath: return QStringLiteral("doc.on.clipboard");
    case Kind::copyContent: return QStringLiteral("doc.on.doc");
    }
    return {};
}

bool DropAction::isAvailable(const std::vector<DroppedItem>& items) const {
    switch (m_kind) {
    case Kind::open:
        return items.size() == 1 && items.front().kind() != DroppedItem::Kind::text;
    case Kind::reveal:
    case Kind::copyPath:
        return std::ranges::all_of(items, isFile);
    case Kind::copyContent:
        return std::ranges::none_of(items, isFile);
    }
    return false;
}

}  // namespace velto
