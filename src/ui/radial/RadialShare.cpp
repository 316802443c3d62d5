#include "ui/radial/RadialShare.h"

#include "core/logging/Log.h"
#include "platform/Share.h"

#include <QMenu>
#include <QVariant>

namespace velto::RadialShare {

QMenu* menu(Share& share, const QList<QUrl>& files) {
    if (files.isEmpty()) return nullptr;
    QList<QVariant> items;
    for (const QUrl& url : files) items.push_back(url);
    const QList<Share::Service> services = share.services(items);
    if (services.isEmpty()) return nullptr;
    auto* menu = new QMenu;
    Share* target = &share;
    for (const Share::Service& service : services) {
        QAction* action = menu->addAction(service.title);
        const QString id = service.id;
        QObject::connect(action, &QAction::triggered, menu, [target, id, items] {
            if (!target->perform(id, items))
                Log::error(Log::modules(), QStringLiteral("Radial: o serviço de compartilhamento não abriu"));
        });
    }
    return menu;
}

void share(Share& share, const QList<QUrl>& files, QPoint at) {
    QMenu* shown = menu(share, files);
    if (!shown) return;
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(at);
}

}  // namespace velto::RadialShare
