#include "core/support/NetworkFailure.h"

namespace velto {

QString description(NetworkFailure failure) {
    switch (failure) {
    case NetworkFailure::hostNotFound: return QStringLiteral("servidor não encontrado");
    case NetworkFailure::refused: return QStringLiteral("conexão recusada");
    case NetworkFailure::timedOut: return QStringLiteral("tempo esgotado");
    case NetworkFailure::hostUnreachable: return QStringLiteral("servidor inalcançável");
    case NetworkFailure::networkUnreachable: return QStringLiteral("rede inalcançável");
    case NetworkFailure::networkDown: return QStringLiteral("rede desligada");
    case NetworkFailure::reset: return QStringLiteral("conexão reiniciada pelo servidor");
    case NetworkFailure::interrupted: return QStringLiteral("conexão interrompida");
    case NetworkFailure::closed: return QStringLiteral("o servidor fechou a conexão");
    case NetworkFailure::addressUnavailable: return QStringLiteral("endereço indisponível");
    case NetworkFailure::invalidHostName: return QStringLiteral("nome de servidor inválido");
    case NetworkFailure::secureConnection: return QStringLiteral("falha na conexão segura");
    case NetworkFailure::tlsUnavailable: return QStringLiteral("TLS indisponível");
    case NetworkFailure::certificateUntrusted:
        return QStringLiteral("certificado do servidor recusado: emitido por uma autoridade não confiável");
    case NetworkFailure::certificateWrongHost:
        return QStringLiteral("certificado do servidor recusado: emitido para outro servidor");
    case NetworkFailure::certificateExpired:
        return QStringLiteral("certificado do servidor recusado: fora da validade");
    case NetworkFailure::certificateRefused: return QStringLiteral("certificado do servidor recusado");
    case NetworkFailure::tooManyRedirects: return QStringLiteral("redirecionamentos demais");
    case NetworkFailure::insecureRedirect: return QStringLiteral("redirecionamento de https para http recusado");
    case NetworkFailure::proxy: return QStringLiteral("falha no proxy");
    case NetworkFailure::invalidResponse: return QStringLiteral("resposta inválida do servidor");
    case NetworkFailure::other: break;
    }
    return QStringLiteral("falha na rede");
}

QString sentence(NetworkFailure failure) {
    QString text = description(failure);
    // "TLS indisponível" starts with its capital already.
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

}  // namespace velto
