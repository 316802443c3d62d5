#pragma once

// JSON coding shared by every stored record: strict typed reads (a value of another type or out
// of range fails instead of being converted), optional fields, enumerations by their raw text,
// one-key objects for cases with a payload, ISO 8601 dates, and the file output forms.

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velto {

using Json = nlohmann::json;

namespace json {

// The one failure of decoding; its text is what a load issue shows.
class CodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kInvalidKeyCount = "Invalid number of keys found, expected one.";

// Enumerations stored by raw text: specialise EnumTable<E> with
//   static constexpr std::array<std::pair<E, std::string_view>, N> entries{...};
template <class E>
struct EnumTable;

template <class E>
concept RawEnum = std::is_enum_v<E> && requires { EnumTable<E>::entries; };

template <RawEnum E>
constexpr std::string_view toRaw(E value) {
    for (const auto& [v, raw] : EnumTable<E>::entries)
        if (v == value) return raw;
    return {};
}

template <RawEnum E>
constexpr std::optional<E> fromRaw(std::string_view raw) {
    for (const auto& [v, r] : EnumTable<E>::entries)
        if (r == raw) return v;
    return std::nullopt;
}

template <RawEnum E>
QString toRawQString(E value) {
    const auto raw = toRaw(value);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

// Dates: RFC 3339 in UTC with whole seconds and "Z". Reading accepts "Z" or a numeric offset,
// never a fraction of a second.
std::string formatDate(const QDateTime& when);
std::optional<QDateTime> parseDate(std::string_view text);

std::string typeName(const Json& j);

template <class T>
struct Decoder;

template <class T>
T decode(const Json& j) {
    return Decoder<T>::decode(j);
}

template <class T>
Json encode(const T& value);

// A required field of an object.
template <class T>
T field(const Json& object, std::string_view key) {
    if (!object.is_object()) throw CodingError("Expected an object but found " + typeName(object) + ".");
    auto it = object.find(key);
    if (it == object.end()) throw CodingError("No value associated with key \"" + std::string(key) + "\".");
    try {
        return decode<T>(*it);
    } catch (const CodingError& e) {
        throw CodingError(std::string(e.what()) + " (key \"" + std::string(key) + "\")");
    }
}

// An optional field: missing or null reads as none.
template <class T>
std::optional<T> optionalField(const Json& object, std::string_view key) {
    if (!object.is_object()) throw CodingError("Expected an object but found " + typeName(object) + ".");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    try {
        return decode<T>(*it);
    } catch (const CodingError& e) {
        throw CodingError(std::string(e.what()) + " (key \"" + std::string(key) + "\")");
    }
}

// A field with a default when missing (records that grew a field later).
template <class T>
T fieldOr(const Json& object, std::string_view key, T fallback) {
    auto v = optionalField<T>(object, key);
    return v ? std::move(*v) : std::move(fallback);
}

// An optional value is left out of its object when none.
template <class T>
void setOptional(Json& object, const std::string& key, const std::optional<T>& value) {
    if (value) object[key] = encode(*value);
}

// Cases with a payload: an object with exactly one key, the case name.
inline Json oneKey(const std::string& caseName, Json payload) {
    Json j = Json::object();
    j[caseName] = std::move(payload);
    return j;
}

// The single case key of such an object; any other number of keys fails.
std::pair<std::string, const Json*> singleCase(const Json& j);
// The same, counting only the known case names (other keys are ignored).
std::pair<std::string, const Json*> singleCase(const Json& j, std::initializer_list<std::string_view> cases);

// Output forms. Compact: no whitespace, sorted keys, "/" written as "\/".
std::string dumpCompact(const Json& j);
// Pretty: two-space indentation, "key" : value, sorted keys, "/" written as "\/".
std::string dumpPretty(const Json& j);
// Deepest nesting of arrays and objects that parse() accepts. Stored records nest a few levels;
// the limit keeps the recursive walks over a parsed value (copy, compare, encode) off the end
// of the stack whatever a file holds.
inline constexpr int kMaxNesting = 512;

// Throws CodingError for text that is not JSON or nests deeper than kMaxNesting.
Json parse(const QByteArray& bytes);
Json parse(std::string_view text);
inline Json parse(const char* text) { return parse(std::string_view(text)); }

// ---- decoders -------------------------------------------------------------------------------

template <class T>
    requires(std::is_integral_v<T> && !std::same_as<T, bool>)
struct Decoder<T> {
    static T decode(const Json& j) {
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
        } else if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                    v <= static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return static_cast<T>(v);
            } else {
                if (v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<T>::max())
                    return static_cast<T>(v);
            }
        } else if (j.is_number_float()) {
            const double v = j.get<double>();
            // A whole number written with a decimal point still fits; 5.7 does not.
            if (v == std::trunc(v) &&
                v >= static_cast<double>(std::numeric_limits<T>::min()) &&
                v <= static_cast<double>(std::numeric_limits<T>::max()))
                return static_cast<T>(v);
        } else {
            throw CodingError("Expected to decode a number but found " + typeName(j) + ".");
        }
        throw CodingError("Parsed JSON number <" + j.dump() + "> does not fit.");
    }
};

template <>
struct Decoder<bool> {
    static bool decode(const Json& j) {
        if (!j.is_boolean()) throw CodingError("Expected to decode Bool but found " + typeName(j) + ".");
        return j.get<bool>();
    }
};

template <class T>
    requires std::is_floating_point_v<T>
struct Decoder<T> {
    static T decode(const Json& j) {
        if (!j.is_number()) throw CodingError("Expected to decode a number but found " + typeName(j) + ".");
        return static_cast<T>(j.get<double>());
    }
};

template <>
struct Decoder<std::string> {
    static std::string decode(const Json& j) {
        if (!j.is_string()) throw CodingError("Expected to decode String but found " + typeName(j) + ".");
        return j.get<std::string>();
    }
};

template <>
struct Decoder<QString> {
    static QString decode(const Json& j) { return QString::fromStdString(Decoder<std::string>::decode(j)); }
};

template <>
struct Decoder<QDateTime> {
    static QDateTime decode(const Json& j) {
        const auto text = Decoder<std::string>::decode(j);
        auto when = parseDate(text);
        if (!when) throw CodingError("Expected date string to be ISO8601-formatted.");
        return *when;
    }
};

template <>
struct Decoder<QUuid> {
    static QUuid decode(const Json& j) {
        const auto text = Decoder<std::string>::decode(j);
        QUuid id(QString::fromStdString(text));
        if (id.isNull() || text.size() != 36) throw CodingError("Attempted to decode UUID from invalid UUID string.");
        return id;
    }
};

template <RawEnum E>
struct Decoder<E> {
    static E decode(const Json& j) {
        const auto raw = Decoder<std::string>::decode(j);
        if (auto v = fromRaw<E>(raw)) return *v;
        throw CodingError("Cannot initialize enumeration from invalid value " + raw);
    }
};

template <class T>
struct Decoder<std::optional<T>> {
    static std::optional<T> decode(const Json& j) {
        if (j.is_null()) return std::nullopt;
        return json::decode<T>(j);
    }
};

template <class T>
struct Decoder<std::vector<T>> {
    static std::vector<T> decode(const Json& j) {
        if (!j.is_array()) throw CodingError("Expected to decode Array but found " + typeName(j) + ".");
        std::vector<T> out;
        out.reserve(j.size());
        for (const auto& e : j) out.push_back(json::decode<T>(e));
        return out;
    }
};

template <class V>
struct Decoder<std::map<std::string, V>> {
    static std::map<std::string, V> decode(const Json& j) {
        if (!j.is_object()) throw CodingError("Expected to decode Dictionary but found " + typeName(j) + ".");
        std::map<std::string, V> out;
        for (auto it = j.begin(); it != j.end(); ++it) out.emplace(it.key(), json::decode<V>(it.value()));
        return out;
    }
};

template <class V>
struct Decoder<std::map<QString, V>> {
    static std::map<QString, V> decode(const Json& j) {
        if (!j.is_object()) throw CodingError("Expected to decode Dictionary but found " + typeName(j) + ".");
        std::map<QString, V> out;
        for (auto it = j.begin(); it != j.end(); ++it)
            out.emplace(QString::fromStdString(it.key()), json::decode<V>(it.value()));
        return out;
    }
};

// Records: anything with an ADL `fromJson(const Json&, T&)` (which should read through field()).
template <class T>
concept HasFromJson = requires(const Json& j, T& v) { fromJson(j, v); };

template <class T>
    requires HasFromJson<T>
struct Decoder<T> {
    static T decode(const Json& j) {
        T value{};
        try {
            fromJson(j, value);
        } catch (const nlohmann::json::exception& e) {
            throw CodingError(e.what());
        }
        return value;
    }
};

// ---- encoders -------------------------------------------------------------------------------

template <class T>
concept HasToJson = requires(const T& v) {
    { toJson(v) } -> std::convertible_to<Json>;
};

template <class T>
Json encode(const T& value) {
    if constexpr (std::same_as<T, QString>) {
        return value.toStdString();
    } else if constexpr (std::same_as<T, QDateTime>) {
        return formatDate(value);
    } else if constexpr (std::same_as<T, QUuid>) {
        return value.toString(QUuid::WithoutBraces).toUpper().toStdString();
    } else if constexpr (RawEnum<T>) {
        return std::string(toRaw(value));
    } else if constexpr (HasToJson<T>) {
        return toJson(value);
    } else if constexpr (requires { typename T::value_type; value.has_value(); }) {
        return value ? encode(*value) : Json(nullptr);
    } else if constexpr (requires { typename T::mapped_type; value.begin()->first; }) {
        Json j = Json::object();
        for (const auto& [k, v] : value) {
            if constexpr (std::same_as<std::decay_t<decltype(k)>, QString>)
                j[k.toStdString()] = encode(v);
            else
                j[k] = encode(v);
        }
        return j;
    } else if constexpr (requires { value.begin(); value.end(); } && !std::same_as<T, std::string>) {
        Json j = Json::array();
        for (const auto& e : value) j.push_back(encode(e));
        return j;
    } else {
        return Json(value);
    }
}

}  // namespace json
}  // namespace velto
