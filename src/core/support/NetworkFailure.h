#pragma once

#include <QString>

namespace velto {

// Why a connection to a server failed, as the user reads it. Each source of failures (Qt's
// network replies, the TLS stream's sockets, resolver and OpenSSL) sorts its errors into these
// kinds where they happen and writes its own words (English, technical) to the log only.
enum class NetworkFailure {
    hostNotFound,
    refused,
    timedOut,
    hostUnreachable,
    networkUnreachable,
    networkDown,
    reset,                 // the peer reset the connection
    interrupted,           // the connection broke while writing
    closed,                // the server ended the connection early
    addressUnavailable,
    invalidHostName,       // a name TLS cannot check a certificate against
    secureConnection,      // the TLS handshake or a TLS record failed
    tlsUnavailable,        // no TLS library on this system
    certificateUntrusted,  // no trusted authority vouches for it (self-signed, unknown issuer)
    certificateWrongHost,  // made out for another name or address
    certificateExpired,    // outside its validity (expired or not yet valid)
    certificateRefused,    // any other reason it does not verify
    tooManyRedirects,
    insecureRedirect,      // https sent on to http
    proxy,
    invalidResponse,       // the server's answer broke the protocol
    other,
};

// The failure as a short phrase that follows a colon or sits inside parentheses, as the mail
// connection's "Sem conexão com o servidor (tempo esgotado)." does.
QString description(NetworkFailure failure);
// The same as a sentence of its own, for a text shown alone: "Tempo esgotado."
QString sentence(NetworkFailure failure);

}  // namespace velto
