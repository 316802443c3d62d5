#include "core/persistence/JsonCoding.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace velto::json {

std::string formatDate(const QDateTime& when) {
    const QDateTime utc = when.toUTC();
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(utc.toSecsSinceEpoch(), Qt::UTC);
    return whole.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")).toStdString();
}

std::optional<QDateTime> parseDate(std::string_view text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(Z|z|([+-])(\d{2}):?(\d{2}))$)"));
    const auto m = pattern.match(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    int offset = 0;
    if (!m.captured(8).isEmpty()) {
        offset = m.captured(9).toInt() * 3600 + m.captured(10).toInt() * 60;
        if (m.captured(8) == QLatin1String("-")) offset = -offset;
    }
    QDateTime when(date, time, Qt::OffsetFromUTC, offset);
    if (!when.isValid()) return std::nullopt;
    return when.toUTC();
}

std::string typeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "a dictionary";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "an unknown value";
    }
}

std::pair<std::string, const Json*> singleCase(const Json& j) {
    if (!j.is_object() || j.size() != 1) throw CodingError(kInvalidKeyCount);
    auto it = j.begin();
    return {it.key(), &it.value()};
}

std::pair<std::string, const Json*> singleCase(const Json& j, std::initializer_list<std::string_view> cases) {
    if (!j.is_object()) throw CodingError(kInvalidKeyCount);
    std::pair<std::string, const Json*> found{{}, nullptr};
    int count = 0;
    for (auto name : cases) {
        auto it = j.find(name);
        if (it != j.end()) {
            ++count;
            found = {std::string(name), &*it};
        }
    }
    if (count != 1) throw CodingError(kInvalidKeyCount);
    return found;
}

namespace {
// A solidus occurs only inside strings in JSON text, so escaping it afterwards is exact.
std::string escapeSolidus(std::string text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '/') out += "\\/";
        else out += c;
    }
    return out;
}

void writePretty(const Json& j, std::string& out, int depth) {
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string closing(static_cast<size_t>(depth) * 2, ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out += "{\n\n" + closing + "}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += indent + Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + " : ";
            writePretty(it.value(), out, depth + 1);
        }
        out += "\n" + closing + "}";
    } else if (j.is_array()) {
        if (j.empty()) {
            out += "[\n\n" + closing + "]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& e : j) {
            if (!first) out += ",\n";
            first = false;
            out += indent;
            writePretty(e, out, depth + 1);
        }
        out += "\n" + closing + "]";
    } else {
        out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}
}  // namespace

std::string dumpCompact(const Json& j) {
    return escapeSolidus(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string dumpPretty(const Json& j) {
    std::string out;
    writePretty(j, out, 0);
    return escapeSolidus(std::move(out));
}

namespace {
// Brackets outside strings, counted before the parser builds anything.
bool nestsTooDeeply(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
}  // namespace

Json parse(std::string_view text) {
    if (nestsTooDeeply(text))
        throw CodingError("The given data was not valid JSON. Nested more than " + std::to_string(kMaxNesting) +
                          " levels deep.");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw CodingError(std::string("The given data was not valid JSON. ") + e.what());
    }
}

Json parse(const QByteArray& bytes) { return parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))); }

}  // namespace velto::json
