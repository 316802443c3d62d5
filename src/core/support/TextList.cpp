#include "core/support/TextList.h"

namespace velto {

QString debugList(const QStringList& texts) {
    QStringList quoted;
    quoted.reserve(texts.size());
    for (const QString& text : texts) {
        QString out = QStringLiteral("\"");
        for (const char32_t c : text.toUcs4()) {
            switch (c) {
            case U'"': out += QStringLiteral("\\\""); break;
            case U'\\': out += QStringLiteral("\\\\"); break;
            case U'\n': out += QStringLiteral("\\n"); break;
            case U'\r': out += QStringLiteral("\\r"); break;
            case U'\t': out += QStringLiteral("\\t"); break;
            default:
                if (c < 0x20 || c == 0x7f) out += QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
                else out += QString::fromUcs4(&c, 1);
            }
        }
        quoted << out + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace velto
