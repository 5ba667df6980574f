// JSON values over nlohmann/json; see json_value.h.
#include "json_value.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

using OrderedJson = nlohmann::ordered_json;

namespace {

// A value of its own, built from a parsed or constructed one.
std::shared_ptr<const OrderedJson> own(OrderedJson value) {
    return std::make_shared<const OrderedJson>(std::move(value));
}

const OrderedJson& null_value() {
    static const OrderedJson null;
    return null;
}

}  // namespace

JsonValue::JsonValue(std::shared_ptr<const OrderedJson> root, const OrderedJson* node)
    : root_(std::move(root)), node_(node) {}

JsonValue::JsonValue() : JsonValue(nullptr) {}
JsonValue::JsonValue(std::nullptr_t) : root_(), node_(&null_value()) {}

#define JSON_VALUE_FROM(type) \
    JsonValue::JsonValue(type value) : root_(own(OrderedJson(value))), node_(root_.get()) {}
JSON_VALUE_FROM(bool)
JSON_VALUE_FROM(int)
JSON_VALUE_FROM(long)
JSON_VALUE_FROM(long long)
JSON_VALUE_FROM(unsigned)
JSON_VALUE_FROM(unsigned long)
JSON_VALUE_FROM(unsigned long long)
JSON_VALUE_FROM(const char*)
JSON_VALUE_FROM(const std::string&)
#undef JSON_VALUE_FROM

JsonValue JsonValue::object(std::initializer_list<std::pair<const char*, JsonValue>> members) {
    OrderedJson object = OrderedJson::object();
    for (const auto& [key, value] : members) object[key] = *value.node_;
    std::shared_ptr<const OrderedJson> root = own(std::move(object));
    return JsonValue(root, root.get());
}

JsonValue JsonValue::array(const std::vector<JsonValue>& elements) {
    OrderedJson array = OrderedJson::array();
    for (const JsonValue& element : elements) array.push_back(*element.node_);
    std::shared_ptr<const OrderedJson> root = own(std::move(array));
    return JsonValue(root, root.get());
}

JsonValue JsonValue::parse(const std::string& text) {
    OrderedJson parsed;
    try {
        parsed = OrderedJson::parse(text);
    } catch (const OrderedJson::parse_error& e) {
        throw std::runtime_error(e.what());
    }
    std::shared_ptr<const OrderedJson> root = own(std::move(parsed));
    return JsonValue(root, root.get());
}

JsonValue JsonValue::parse_or_discard(const std::string& text) {
    std::shared_ptr<const OrderedJson> root = own(OrderedJson::parse(text, nullptr, false));
    return JsonValue(root, root.get());
}

JsonValue JsonValue::operator[](const std::string& key) const {
    if (!node_->is_object()) return JsonValue();
    auto found = node_->find(key);
    return found == node_->end() ? JsonValue() : JsonValue(root_, &*found);
}

JsonValue JsonValue::operator[](size_t index) const {
    if (!node_->is_array() || index >= node_->size()) return JsonValue();
    return JsonValue(root_, &(*node_)[index]);
}

bool JsonValue::contains(const std::string& key) const {
    return node_->contains(key);
}

size_t JsonValue::size() const {
    return node_->size();
}

bool JsonValue::is_discarded() const {
    return node_->is_discarded();
}
bool JsonValue::is_null() const {
    return node_->is_null();
}
bool JsonValue::is_number() const {
    return node_->is_number();
}
bool JsonValue::is_string() const {
    return node_->is_string();
}
bool JsonValue::is_array() const {
    return node_->is_array();
}
bool JsonValue::is_object() const {
    return node_->is_object();
}

long long JsonValue::as_int() const {
    if (!node_->is_number_integer()) throw std::runtime_error("not an integer: " + dump());
    return node_->get<long long>();
}

unsigned long long JsonValue::as_uint() const {
    if (!node_->is_number_unsigned())
        throw std::runtime_error("not an unsigned integer: " + dump());
    return node_->get<unsigned long long>();
}

std::string JsonValue::as_string() const {
    if (!node_->is_string()) throw std::runtime_error("not a string: " + dump());
    return node_->get<std::string>();
}

std::string JsonValue::dump() const {
    return node_->dump();
}

bool operator==(const JsonValue& a, const JsonValue& b) {
    return *a.node_ == *b.node_;
}

void PrintTo(const JsonValue& value, std::ostream* out) {
    *out << value.dump();
}
