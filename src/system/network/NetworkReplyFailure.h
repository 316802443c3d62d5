#pragma once

// Qt's network failures sorted into the kinds the user reads (core/support/NetworkFailure.h).
//
//   connect(reply, &QNetworkReply::sslErrors, this, [&](const QList<QSslError>& e) { seen = e; });
//   ...finished:
//   const NetworkFailure failure = networkFailure(reply->error(), seen);
//   logNetworkFailure(*reply, requested, QStringLiteral("Download de agenda"));
//   show(sentence(failure));

#include "core/support/NetworkFailure.h"

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QUrl>

namespace velto {

// The kind of a reply's failure. A refused handshake is told apart by the certificate errors
// the reply reported (its sslErrors signal); an aborted reply counts as timed out, since the
// replies here are aborted only by their time limits (Qt's transfer time-out aborts too).
NetworkFailure networkFailure(QNetworkReply::NetworkError error, const QList<QSslError>& sslErrors = {});

// Writes Qt's own words for the reply's failure to the log, after `what`, with the requested and
// the final address left out (a feed's address is a secret; Qt names it in some texts).
void logNetworkFailure(const QNetworkReply& reply, const QUrl& requested, const QString& what);

}  // namespace velto
