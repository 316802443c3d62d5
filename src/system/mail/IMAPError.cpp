#include "system/mail/IMAPError.h"

namespace velto {

QString IMAPError::description() const {
    switch (kind) {
    case Kind::connection: return QStringLiteral("Sem conexão com o servidor (") + text + QStringLiteral(").");
    case Kind::rejected:
        return text.isEmpty() ? QStringLiteral("O servidor recusou o pedido.") : QStringLiteral("O servidor respondeu: ") + text;
    case Kind::unsupported: return text;
    case Kind::closed: return QStringLiteral("O servidor fechou a conexão.");
    }
    return {};
}

}  // namespace velto
