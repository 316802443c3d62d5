#include "core/clipboard/ClipImageWriter.h"

#include <QUuid>

#include <cerrno>

namespace velto {

void HeldClipImages::put(const QString& name, QByteArray bytes) {
    std::lock_guard lock(m_mutex);
    m_images.insert(name, std::move(bytes));
}

std::optional<QByteArray> HeldClipImages::get(const QString& name) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_images.constFind(name);
    if (it == m_images.constEnd()) return std::nullopt;
    return *it;
}

void HeldClipImages::remove(const QString& name) {
    std::lock_guard lock(m_mutex);
    m_images.remove(name);
}

qsizetype HeldClipImages::count() const {
    std::lock_guard lock(m_mutex);
    return m_images.size();
}

std::expected<QString, StorageError> ClipImageWriter::store(const QByteArray& png) const {
    if (!m_directory) return std::unexpected(FileError::fromErrno(ENOENT, QString()));
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
    if (m_held) {
        m_held->put(name, png);
        return name;
    }
    if (auto written = m_files.write(png, *m_directory + QLatin1Char('/') + name); !written)
        return std::unexpected(written.error());
    return name;
}

}  // namespace velto
