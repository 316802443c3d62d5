#include "platform/DragMonitor.h"

namespace velto {

bool offersContent(const QStringList& types) {
    for (const QString& t : types) {
        const QString type = t.trimmed().toLower();
        if (type == QLatin1String("text/uri-list") || type == QLatin1String("text/x-moz-url") ||
            type == QLatin1String("_netscape_url") || type == QLatin1String("x-special/gnome-copied-files"))
            return true;
        if (type == QLatin1String("text/plain") || type.startsWith(QLatin1String("text/plain;")) ||
            type == QLatin1String("utf8_string") || type == QLatin1String("string") || type == QLatin1String("text"))
            return true;
    }
    return false;
}

}  // namespace velto
