#pragma once

#include "platform/Share.h"

namespace velto {

// Sharing through the desktop's mail program: xdg-email (xdg-utils) with the files attached
// (--attach) and the links and texts as the body (--body), started with an argument list, never
// through a shell. Without xdg-email on the PATH there is no service.
class XdgShare final : public Share {
public:
    static constexpr const char* kEmail = "email";

    QList<Service> services(const QList<QVariant>& items) const override;
    bool perform(const QString& serviceID, const QList<QVariant>& items) override;

    // The arguments xdg-email gets for the items.
    static QStringList emailArguments(const QList<QVariant>& items);
};

}  // namespace velto
