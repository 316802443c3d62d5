#include "core/support/AppLocale.h"

namespace velto {

const QLocale& appLocale() {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil;
}

}  // namespace velto
