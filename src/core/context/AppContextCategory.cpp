#include "core/context/AppContextCategory.h"

namespace velto {

QString title(AppContextCategory category) {
    switch (category) {
    case AppContextCategory::design: return QStringLiteral("Design");
    case AppContextCategory::browser: return QStringLiteral("Navegador");
    case AppContextCategory::finder: return QStringLiteral("Gerenciador de arquivos");
    case AppContextCategory::code: return QStringLiteral("Código");
    case AppContextCategory::meeting: return QStringLiteral("Reunião");
    case AppContextCategory::writing: return QStringLiteral("Escrita");
    case AppContextCategory::general: return QStringLiteral("Outros apps");
    }
    return {};
}

QString symbol(AppContextCategory category) {
    switch (category) {
    case AppContextCategory::design: return QStringLiteral("paintbrush.pointed");
    case AppContextCategory::browser: return QStringLiteral("safari");
    case AppContextCategory::finder: return QStringLiteral("folder");
    case AppContextCategory::code: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case AppContextCategory::meeting: return QStringLiteral("video");
    case AppContextCategory::writing: return QStringLiteral("doc.text");
    case AppContextCategory::general: return QStringLiteral("app");
    }
    return {};
}

}  // namespace velto
