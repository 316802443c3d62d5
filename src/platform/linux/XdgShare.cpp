#include "platform/linux/XdgShare.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace velto {

namespace {

QString program() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }

}  // namespace

QStringList XdgShare::emailArguments(const QList<QVariant>& items) {
    QStringList args{QStringLiteral("--utf8")};
    QStringList body;
    for (const QVariant& item : items) {
        if (item.typeId() == QMetaType::QUrl) {
            const QUrl url = item.toUrl();
            if (url.isLocalFile()) args << QStringLiteral("--attach") << QFileInfo(url.toLocalFile()).absoluteFilePath();
            else body << url.toString(QUrl::FullyEncoded);
        } else {
            body << item.toString();
        }
    }
    if (!body.isEmpty()) args << QStringLiteral("--body") << body.join(QLatin1Char('\n'));
    return args;
}

QList<Share::Service> XdgShare::services(const QList<QVariant>& items) const {
    if (items.isEmpty() || program().isEmpty()) return {};
    return {Service{QString::fromLatin1(kEmail), QStringLiteral("E-mail"), QStringLiteral("envelope")}};
}

bool XdgShare::perform(const QString& serviceID, const QList<QVariant>& items) {
    if (serviceID != QLatin1String(kEmail) || items.isEmpty()) return false;
    const QString xdgEmail = program();
    if (xdgEmail.isEmpty()) return false;
    return QProcess::startDetached(xdgEmail, emailArguments(items));
}

}  // namespace velto
