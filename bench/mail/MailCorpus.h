#pragma once

// About 2,000 generated messages in memory, in the shapes an inbox holds: newsletters up to
// 64 KiB (alternative parts, HTML only), quoted-printable and base64 bodies, ISO-8859-1 and
// Windows-1252 text, nested multipart with attachments, and sign-in codes. Deterministic.

#include <QByteArray>
#include <QList>

namespace velto::bench {

QList<QByteArray> makeMailCorpus(int count = 2000);

}  // namespace velto::bench
