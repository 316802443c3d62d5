#pragma once

// Readable gtest output for Qt values (QString prints as text, not as a list of code units).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }
inline void PrintTo(const QUrl& url, std::ostream* os) { *os << url.toString().toStdString(); }
inline void PrintTo(const QDateTime& when, std::ostream* os) { *os << when.toString(Qt::ISODateWithMs).toStdString(); }
