#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velto::pdfcodec {

std::optional<QByteArray> zipMember(const QString& zip, const QString& member, qint64 maxBytes);
bool writeZip(const QString& output, const std::vector<std::pair<QString, QByteArray>>& members);

}  // namespace velto::pdfcodec
