#include "core/persistence/ProtectedFile.h"

#include "core/persistence/AtomicFile.h"

namespace velto {

std::expected<ProtectedFile::Content, StorageError> ProtectedFile::inspect(const QString& path) {
    auto head = DataFileReader::readHead(path, DataCipher::magic.size());
    if (!head) {
        if (DataFileReader::isMissing(head.error())) return Content::nothing;
        return std::unexpected(head.error());
    }
    return DataCipher::isSealed(*head) ? Content::sealed : Content::plain;
}

std::expected<ProtectedFile::ReadResult, StorageError> ProtectedFile::read(const QString& path) const {
    auto data = DataFileReader::read(path, m_sizeLimit);
    if (!data) return std::unexpected(data.error());
    if (!DataCipher::isSealed(*data)) return ReadResult{std::move(*data), true};
    if (!m_cipher) return std::unexpected(ProtectedFileError::locked);
    auto plain = m_cipher->open(*data);
    if (!plain) return std::unexpected(plain.error());
    return ReadResult{std::move(*plain), false};
}

std::expected<void, StorageError> ProtectedFile::write(QByteArrayView bytes, const QString& path) const {
    const auto content = inspect(path);
    if (!content) return std::unexpected(content.error());
    if (*content == Content::sealed) {
        if (!m_cipher) return std::unexpected(ProtectedFileError::locked);
        // Only sealed bytes that this cipher has just opened may be replaced; a read that fails
        // (or is refused as too large) proves nothing, so it refuses like another key would.
        const auto existing = DataFileReader::read(path, m_sizeLimit);
        if (!existing || !m_cipher->open(*existing)) return std::unexpected(ProtectedFileError::locked);
    }
    QByteArray out;
    if (m_cipher) {
        auto sealed = m_cipher->seal(bytes);
        if (!sealed) return std::unexpected(sealed.error());
        out = std::move(*sealed);
    } else {
        out = bytes.toByteArray();
    }
    if (auto written = AtomicFile::write(out, path); !written) return std::unexpected(written.error());
    return {};
}

}  // namespace velto
