#include "system/fileprocessing/DocumentConverterError.h"

namespace velto {

QString DocumentConverterError::description() const {
    switch (kind) {
    case Kind::unreadable: return QStringLiteral("Não foi possível abrir “%1”.").arg(name);
    case Kind::noText: return QStringLiteral("Não foi encontrado texto neste arquivo.");
    }
    return {};
}

}  // namespace velto
