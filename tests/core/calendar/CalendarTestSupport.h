#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "support/QtPrinters.h"

#include <ctime>
#include <string>

namespace velto::test {

// Sets the process's time zone (TZ) for the life of the object.
class SystemZone {
public:
    explicit SystemZone(const char* id) : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", id);
        tzset();
    }
    ~SystemZone() {
        if (m_had) qputenv("TZ", m_previous);
        else qunsetenv("TZ");
        tzset();
    }
    SystemZone(const SystemZone&) = delete;
    SystemZone& operator=(const SystemZone&) = delete;

private:
    QByteArray m_previous;
    bool m_had;
};

inline QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

inline QDateTime wall(const char* zone, int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(zone)).toUTC();
}

inline std::string str(const QDateTime& t) { return t.toUTC().toString(Qt::ISODate).toStdString(); }

// A feed around some event lines.
inline QString feed(const QString& body, const QString& header = {}) {
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n") + header + body + QStringLiteral("END:VCALENDAR\r\n");
}

}  // namespace velto::test
