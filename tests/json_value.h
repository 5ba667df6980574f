// A JSON value as a script author's tools read it: parsed by a real parser
// (nlohmann/json), with the keys in their order. The parser's header stays in
// json_value.cpp, since every file that included it spent seconds compiling
// it; this one names only its forward declarations.
#ifndef TESTS_JSON_VALUE_H
#define TESTS_JSON_VALUE_H

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

class JsonValue {
  public:
    // Values built in a test, to compare with what a document holds.
    JsonValue();  // null
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    JsonValue(int value);
    JsonValue(long value);
    JsonValue(long long value);
    JsonValue(unsigned value);
    JsonValue(unsigned long value);
    JsonValue(unsigned long long value);
    JsonValue(const char* value);
    JsonValue(const std::string& value);
    static JsonValue object(std::initializer_list<std::pair<const char*, JsonValue>> members);
    static JsonValue array(const std::vector<JsonValue>& elements);

    // The document in text; one that is not JSON throws std::runtime_error
    // with the parser's message, which fails the test that read it.
    static JsonValue parse(const std::string& text);
    // The same, but a text that is not JSON gives a value that is_discarded.
    static JsonValue parse_or_discard(const std::string& text);

    // The member of an object, or the element of an array; null when there
    // is none (no key is added, unlike the parser's own operator[]).
    JsonValue operator[](const std::string& key) const;
    JsonValue operator[](size_t index) const;
    bool contains(const std::string& key) const;
    // The number of members or elements; 0 for null, 1 for any other value.
    size_t size() const;

    bool is_discarded() const;
    bool is_null() const;
    bool is_number() const;
    bool is_string() const;
    bool is_array() const;
    bool is_object() const;

    // The value as that type; a value of another type throws.
    long long as_int() const;
    unsigned long long as_uint() const;
    std::string as_string() const;
    // The value as compact JSON text.
    std::string dump() const;

    // Equal as the parser compares: numbers by value whatever their type,
    // objects member by member in their order.
    friend bool operator==(const JsonValue& a, const JsonValue& b);
    // What a failed expectation prints: the value as JSON text.
    friend void PrintTo(const JsonValue& value, std::ostream* out);

  private:
    JsonValue(std::shared_ptr<const nlohmann::ordered_json> root,
              const nlohmann::ordered_json* node);
    // The whole parsed or built value, shared by the values taken from it,
    // and the part of it that this one is.
    std::shared_ptr<const nlohmann::ordered_json> root_;
    const nlohmann::ordered_json* node_;
};

#endif
