#include "core/logging/Log.h"

#include <QMessageLogger>

namespace velto {

#define VELTO_CATEGORY(fn, name)                                                    \
    const QLoggingCategory& Log::fn() {                                             \
        static const QLoggingCategory category("app.veltodeck.VeltoDeck." name);    \
        return category;                                                            \
    }

VELTO_CATEGORY(app, "app")
VELTO_CATEGORY(notch, "notch")
VELTO_CATEGORY(settings, "settings")
VELTO_CATEGORY(permissions, "permissions")
VELTO_CATEGORY(modules, "modules")
VELTO_CATEGORY(storage, "storage")
VELTO_CATEGORY(input, "input")

#undef VELTO_CATEGORY

void Log::error(const QLoggingCategory& category, const QString& message) {
    if (category.isCriticalEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).critical().noquote() << message;
}

void Log::info(const QLoggingCategory& category, const QString& message) {
    if (category.isInfoEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info().noquote() << message;
}

void Log::notice(const QLoggingCategory& category, const QString& message) {
    if (category.isWarningEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning().noquote() << message;
}

void Log::debug(const QLoggingCategory& category, const QString& message) {
    if (category.isDebugEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << message;
}

const char* Log::levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "default";
    case QtCriticalMsg: return "error";
    case QtFatalMsg: return "fault";
    }
    return "info";
}

}  // namespace velto
