#include "core/persistence/JsonCoding.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(JsonCoding, StrictNumbersRejectWhatDoesNotFit) {
    EXPECT_EQ(json::decode<int>(json::parse("5")), 5);
    EXPECT_EQ(json::decode<int>(json::parse("5.0")), 5);
    EXPECT_THROW(json::decode<int>(json::parse("5.7")), json::CodingError);
    EXPECT_THROW(json::decode<unsigned>(json::parse("-1")), json::CodingError);
    EXPECT_THROW(json::decode<std::uint16_t>(json::parse("70000")), json::CodingError);
    EXPECT_THROW(json::decode<int>(json::parse("\"5\"")), json::CodingError);
    EXPECT_THROW(json::decode<bool>(json::parse("1")), json::CodingError);
    EXPECT_DOUBLE_EQ(json::decode<double>(json::parse("3")), 3.0);
}

TEST(JsonCoding, DatesAreWholeSecondsUtcAndFractionsAreRejected) {
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    EXPECT_EQ(json::formatDate(when), "2026-03-04T05:06:07Z");
    EXPECT_EQ(json::parseDate("2026-03-04T05:06:07Z")->toSecsSinceEpoch(),
              QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(json::parseDate("2026-03-04T07:06:07+02:00")->toSecsSinceEpoch(),
              json::parseDate("2026-03-04T05:06:07Z")->toSecsSinceEpoch());
    EXPECT_FALSE(json::parseDate("2026-03-04T05:06:07.5Z"));
    EXPECT_FALSE(json::parseDate("2026-02-30T05:06:07Z"));
    EXPECT_FALSE(json::parseDate("yesterday"));
}

TEST(JsonCoding, OutputFormsSortKeysAndEscapeTheSolidus) {
    Json j = {{"b", "a/b"}, {"a", {{"z", 1}, {"c", Json::array()}}}};
    EXPECT_EQ(json::dumpCompact(j), R"({"a":{"c":[],"z":1},"b":"a\/b"})");
    EXPECT_EQ(json::dumpPretty(Json{{"k", {1, 2}}, {"e", Json::object()}}),
              "{\n  \"e\" : {\n\n  },\n  \"k\" : [\n    1,\n    2\n  ]\n}");
    EXPECT_EQ(json::parse(json::dumpCompact(j)), j);
    EXPECT_THROW(json::parse("{"), json::CodingError);
}

TEST(JsonCoding, PayloadCasesNeedExactlyOneKey) {
    EXPECT_EQ(json::singleCase(json::parse(R"({"specific":{"_0":1}})")).first, "specific");
    for (const char* text : {"{}", R"({"a":1,"b":2})", "[]", "3"}) {
        try {
            json::singleCase(json::parse(text));
            ADD_FAILURE() << text;
        } catch (const json::CodingError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.");
        }
    }
    // Only known case names count; other keys are ignored.
    EXPECT_EQ(json::singleCase(json::parse(R"({"all":{},"x":1})"), {"all", "primary"}).first, "all");
    EXPECT_THROW(json::singleCase(json::parse(R"({"all":{},"primary":{}})"), {"all", "primary"}),
                 json::CodingError);
}

namespace {
enum class Fruit { apple, pear };
}
template <>
struct velto::json::EnumTable<Fruit> {
    static constexpr std::array<std::pair<Fruit, std::string_view>, 2> entries{
        {{Fruit::apple, "apple"}, {Fruit::pear, "pear"}}};
};

TEST(JsonCoding, EnumerationsAndOptionalsRoundTrip) {
    EXPECT_EQ(json::encode(Fruit::pear), Json("pear"));
    EXPECT_EQ(json::decode<Fruit>(Json("apple")), Fruit::apple);
    EXPECT_THROW(json::decode<Fruit>(Json("plum")), json::CodingError);
    Json obj = Json::object();
    json::setOptional(obj, "x", std::optional<int>{});
    json::setOptional(obj, "y", std::optional<QString>{QStringLiteral("ç")});
    EXPECT_FALSE(obj.contains("x"));
    EXPECT_EQ(json::optionalField<QString>(obj, "y"), QStringLiteral("ç"));
    EXPECT_EQ(json::optionalField<int>(obj, "x"), std::nullopt);
    EXPECT_THROW(json::field<int>(obj, "x"), json::CodingError);
    EXPECT_EQ(json::decode<std::vector<Fruit>>(json::parse(R"(["pear","apple"])")),
              (std::vector<Fruit>{Fruit::pear, Fruit::apple}));
}

// Copying, comparing and encoding a parsed value recurse: nesting deeper than any record is
// refused at the parse, so a hostile file cannot run them off the end of the stack.
TEST(JsonCoding, NestingBeyondTheLimitIsNoJson) {
    const auto nested = [](int depth, char open, char close) {
        return std::string(size_t(depth), open) + std::string(size_t(depth), close);
    };
    EXPECT_NO_THROW(json::parse(nested(json::kMaxNesting, '[', ']')));
    EXPECT_THROW(json::parse(nested(json::kMaxNesting + 1, '[', ']')), json::CodingError);
    // Brackets inside strings are text, escaped quotes included.
    const std::string quoted = "[\"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"]";
    EXPECT_NO_THROW(json::parse(quoted));
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(100000, '}');
    EXPECT_THROW(json::parse(objects), json::CodingError);
}
