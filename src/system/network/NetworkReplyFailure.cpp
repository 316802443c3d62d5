#include "system/network/NetworkReplyFailure.h"

#include "core/logging/Log.h"

#include <QMetaEnum>

namespace velto {

namespace {

NetworkFailure certificateFailure(const QList<QSslError>& errors) {
    bool untrusted = false, expired = false;
    for (const QSslError& e : errors) {
        switch (e.error()) {
        case QSslError::HostNameMismatch: return NetworkFailure::certificateWrongHost;
        case QSslError::CertificateExpired:
        case QSslError::CertificateNotYetValid: expired = true; break;
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted: untrusted = true; break;
        default: break;
        }
    }
    if (untrusted) return NetworkFailure::certificateUntrusted;
    if (expired) return NetworkFailure::certificateExpired;
    return errors.isEmpty() ? NetworkFailure::secureConnection : NetworkFailure::certificateRefused;
}

}  // namespace

NetworkFailure networkFailure(QNetworkReply::NetworkError error, const QList<QSslError>& sslErrors) {
    switch (error) {
    case QNetworkReply::HostNotFoundError: return NetworkFailure::hostNotFound;
    case QNetworkReply::ConnectionRefusedError: return NetworkFailure::refused;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return NetworkFailure::timedOut;
    case QNetworkReply::RemoteHostClosedError: return NetworkFailure::closed;
    case QNetworkReply::SslHandshakeFailedError: return certificateFailure(sslErrors);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return NetworkFailure::networkDown;
    case QNetworkReply::TooManyRedirectsError: return NetworkFailure::tooManyRedirects;
    case QNetworkReply::InsecureRedirectError: return NetworkFailure::insecureRedirect;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError: return NetworkFailure::proxy;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure: return NetworkFailure::invalidResponse;
    default: return NetworkFailure::other;
    }
}

void logNetworkFailure(const QNetworkReply& reply, const QUrl& requested, const QString& what) {
    QString words = reply.errorString();
    for (const QUrl& url : {requested, reply.url()}) {
        if (url.isEmpty()) continue;
        for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
            if (!form.isEmpty()) words.replace(form, QStringLiteral("<endereço>"));
    }
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
    Log::notice(Log::modules(),
                QStringLiteral("%1 falhou: %2 (%3)").arg(what, words, QString::fromLatin1(key ? key : "?")));
}

}  // namespace velto
