#include "core/clipboard/ClipKind.h"

namespace velto::clipKind {

QString title(ClipKind kind) {
    switch (kind) {
    case ClipKind::text: return QStringLiteral("Textos");
    case ClipKind::link: return QStringLiteral("Links");
    case ClipKind::color: return QStringLiteral("Cores");
    case ClipKind::image: return QStringLiteral("Imagens");
    case ClipKind::files: return QStringLiteral("Arquivos");
    }
    return {};
}

QString symbol(ClipKind kind, const QString& unknown) {
    switch (kind) {
    case ClipKind::text: return QStringLiteral("text.alignleft");
    case ClipKind::link: return QStringLiteral("link");
    case ClipKind::color: return QStringLiteral("paintpalette");
    case ClipKind::image: return QStringLiteral("photo");
    case ClipKind::files: return QStringLiteral("doc");
    }
    return unknown;
}

}  // namespace velto::clipKind
