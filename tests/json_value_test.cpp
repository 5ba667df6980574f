// The JSON values that the document tests compare: equal and unequal as the
// parser compares them, a missing member null, a text that is not JSON
// refused, so that no document test passes on a wrong value.
#include "json_value.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(JsonValue, ComparesAsTheParserDoes) {
    const JsonValue doc = JsonValue::parse(
        R"({"status": 19, "free": 18446744073709551615, "less": -1, "name": "A\u00e9",)"
        R"( "on": true, "list": [1, "two", null], "error": {"number": 2, "message": "m"}})");
    EXPECT_EQ(doc["status"], 19);
    EXPECT_EQ(doc["status"], 19u);
    EXPECT_EQ(doc["status"], 19LL);
    EXPECT_NE(doc["status"], 18);
    EXPECT_NE(doc["status"], "19");
    EXPECT_EQ(doc["free"], 18446744073709551615ULL);
    EXPECT_EQ(doc["free"].as_uint(), 18446744073709551615ULL);
    EXPECT_EQ(doc["less"], -1);
    EXPECT_EQ(doc["less"].as_int(), -1);
    EXPECT_EQ(doc["name"], "A\xC3\xA9");
    EXPECT_NE(doc["name"], "A");
    EXPECT_EQ(doc["name"].as_string(), "A\xC3\xA9");
    EXPECT_EQ(doc["on"], true);
    EXPECT_NE(doc["on"], 1);
    EXPECT_EQ(doc["list"], JsonValue::array({1, "two", nullptr}));
    EXPECT_NE(doc["list"], JsonValue::array({1, "two"}));
    EXPECT_EQ(doc["list"][1], "two");
    EXPECT_EQ(doc["error"], JsonValue::object({{"number", 2}, {"message", "m"}}));
    EXPECT_NE(doc["error"], JsonValue::object({{"message", "m"}, {"number", 2}}));
    EXPECT_NE(doc["error"], JsonValue::object({{"number", 2}, {"message", "n"}}));
    EXPECT_EQ(doc["error"], JsonValue::parse(R"({"number":2,"message":"m"})"));
    EXPECT_EQ(doc.size(), 7u);
    EXPECT_EQ(doc["list"].size(), 3u);
}

TEST(JsonValue, WhatIsNotThereIsNull) {
    const JsonValue doc = JsonValue::parse(R"({"a": [0], "b": null})");
    EXPECT_TRUE(doc["missing"].is_null());
    EXPECT_FALSE(doc.contains("missing"));
    EXPECT_TRUE(doc.contains("b"));
    EXPECT_TRUE(doc["a"][1].is_null());
    EXPECT_TRUE(doc["a"]["key"].is_null());
    EXPECT_EQ(doc["missing"], nullptr);
    EXPECT_NE(doc["a"][0], nullptr);
    EXPECT_EQ(doc["missing"].size(), 0u);
    // Reading a missing member adds none.
    EXPECT_EQ(doc.dump(), R"({"a":[0],"b":null})");
}

TEST(JsonValue, TextThatIsNotJsonIsRefused) {
    for (const char* text : {"", "{", R"({"a": 1,})", "{} {}", "[1] x", "\"\xFF\""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(JsonValue::parse(text), std::runtime_error);
        EXPECT_TRUE(JsonValue::parse_or_discard(text).is_discarded());
    }
    EXPECT_FALSE(JsonValue::parse_or_discard("{}").is_discarded());
    EXPECT_THROW(JsonValue::parse("\"text\"").as_int(), std::runtime_error);
    EXPECT_THROW(JsonValue::parse("-1").as_uint(), std::runtime_error);
    EXPECT_THROW(JsonValue::parse("1").as_string(), std::runtime_error);
}
