#include "platform/TrustProbe.h"

namespace velto {

QString formatTrustReport(const TrustReport& r) {
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("acessibilidade=") + flag(r.accessibility) + QStringLiteral(" tela=") + flag(r.screen) +
           QStringLiteral(" teclado=") + flag(r.keyboard);
}

}  // namespace velto
