#include "system/fileprocessing/WebArchiveReader.h"

#include <QtEndian>

#include <cstring>
#include <set>

namespace velto::WebArchiveReader {

namespace {

class BinaryPlist {
public:
    explicit BinaryPlist(const QByteArray& bytes) : m_bytes(bytes) {}

    std::optional<QVariant> read() {
        if (m_bytes.size() < 8 + 32 || !m_bytes.startsWith("bplist00")) return std::nullopt;
        const auto* trailer = reinterpret_cast<const uchar*>(m_bytes.constData()) + m_bytes.size() - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = qFromBigEndian<quint64>(trailer + 8);
        const quint64 top = qFromBigEndian<quint64>(trailer + 16);
        m_tableOffset = qFromBigEndian<quint64>(trailer + 24);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || top >= m_count ||
            m_tableOffset >= quint64(m_bytes.size()) || m_count > quint64(m_bytes.size()) ||
            m_tableOffset + m_count * m_offsetSize > quint64(m_bytes.size()) - 32)
            return std::nullopt;
        return object(top, 0);
    }

private:
    std::optional<quint64> number(quint64 at, int size) const {
        if (size < 1 || size > 8 || at + size > quint64(m_bytes.size())) return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < size; ++i) value = value << 8 | uchar(m_bytes[qsizetype(at) + i]);
        return value;
    }

    // The count after a marker: its low nibble, or an integer object that follows when it is 15.
    std::optional<std::pair<quint64, quint64>> lengthAt(quint64 at) const {
        const quint8 low = uchar(m_bytes[qsizetype(at)]) & 0x0F;
        if (low != 0x0F) return std::pair(quint64(low), at + 1);
        if (at + 1 >= quint64(m_bytes.size())) return std::nullopt;
        const quint8 marker = uchar(m_bytes[qsizetype(at + 1)]);
        if ((marker & 0xF0) != 0x10) return std::nullopt;
        const int size = 1 << (marker & 0x0F);
        auto value = number(at + 2, size);
        if (!value) return std::nullopt;
        return std::pair(*value, at + 2 + size);
    }

    std::optional<QVariant> object(quint64 index, int depth) {
        // Containers may refer to themselves; real archives nest a few levels only.
        if (depth > 32 || index >= m_count || m_open.count(index)) return std::nullopt;
        auto offset = number(m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (!offset || *offset >= m_tableOffset) return std::nullopt;
        const quint64 at = *offset;
        const quint8 marker = uchar(m_bytes[qsizetype(at)]);
        const quint8 type = marker >> 4;
        switch (type) {
        case 0x0:
            if (marker == 0x08) return QVariant(false);
            if (marker == 0x09) return QVariant(true);
            return QVariant();
        case 0x1: {
            auto value = number(at + 1, 1 << (marker & 0x0F));
            if (!value) return std::nullopt;
            return QVariant(qint64(*value));
        }
        case 0x2: {
            const int size = 1 << (marker & 0x0F);
            auto bits = number(at + 1, size);
            if (!bits) return std::nullopt;
            if (size == 4) {
                const quint32 b = quint32(*bits);
                float f;
                std::memcpy(&f, &b, 4);
                return QVariant(double(f));
            }
            double d;
            std::memcpy(&d, &*bits, 8);
            return QVariant(d);
        }
        case 0x4: case 0x5: case 0x6: {
            auto length = lengthAt(at);
            if (!length) return std::nullopt;
            const quint64 bytes = type == 0x6 ? length->first * 2 : length->first;
            if (length->second + bytes > m_tableOffset) return std::nullopt;
            const QByteArray raw = m_bytes.mid(qsizetype(length->second), qsizetype(bytes));
            if (type == 0x4) return QVariant(raw);
            if (type == 0x5) return QVariant(QString::fromLatin1(raw));
            QString text(qsizetype(length->first), Qt::Uninitialized);
            for (quint64 i = 0; i < length->first; ++i)
                text[qsizetype(i)] = QChar(qFromBigEndian<quint16>(raw.constData() + 2 * i));
            return QVariant(text);
        }
        case 0xA: case 0xD: {
            auto length = lengthAt(at);
            if (!length) return std::nullopt;
            const quint64 refs = type == 0xD ? length->first * 2 : length->first;
            if (length->second + refs * m_refSize > m_tableOffset) return std::nullopt;
            m_open.insert(index);
            std::optional<QVariant> result;
            if (type == 0xA) {
                QVariantList list;
                for (quint64 i = 0; i < length->first; ++i) {
                    auto ref = number(length->second + i * m_refSize, m_refSize);
                    auto item = ref ? object(*ref, depth + 1) : std::nullopt;
                    if (!item) break;
                    list << *item;
                }
                if (quint64(list.size()) == length->first) result = QVariant(list);
            } else {
                QVariantMap map;
                bool ok = true;
                for (quint64 i = 0; i < length->first && ok; ++i) {
                    auto keyRef = number(length->second + i * m_refSize, m_refSize);
                    auto valueRef = number(length->second + (length->first + i) * m_refSize, m_refSize);
                    auto key = keyRef ? object(*keyRef, depth + 1) : std::nullopt;
                    auto value = valueRef ? object(*valueRef, depth + 1) : std::nullopt;
                    ok = key && value && key->typeId() == QMetaType::QString;
                    if (ok) map.insert(key->toString(), *value);
                }
                if (ok) result = QVariant(map);
            }
            m_open.erase(index);
            return result;
        }
        default: return QVariant();  // dates, UIDs and sets are not needed here
        }
    }

    const QByteArray& m_bytes;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_tableOffset = 0;
    std::set<quint64> m_open;
};

}  // namespace

std::optional<QVariant> readBinaryPropertyList(const QByteArray& bytes) { return BinaryPlist(bytes).read(); }

std::optional<MainResource> mainResource(const QByteArray& archive) {
    const auto root = readBinaryPropertyList(archive);
    if (!root || root->typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariant main = root->toMap().value(QStringLiteral("WebMainResource"));
    if (main.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap resource = main.toMap();
    const QVariant data = resource.value(QStringLiteral("WebResourceData"));
    if (data.typeId() != QMetaType::QByteArray) return std::nullopt;
    return MainResource{data.toByteArray(), resource.value(QStringLiteral("WebResourceTextEncodingName")).toString(),
                        resource.value(QStringLiteral("WebResourceURL")).toString(),
                        resource.value(QStringLiteral("WebResourceMIMEType")).toString()};
}

}  // namespace velto::WebArchiveReader
