#include "document/json.h"

#include <cmath>
#include <limits>

namespace zembrat {

namespace {

constexpr int kIndent = 4;

// The values of a text counted as it is read, stopping past the most a document may hold, and
// what was wrong with it, where something was.
class ValueCount : public nlohmann::json_sax<JsonValue> {
public:
    bool tooMany() const { return values_ > kMostJsonValues; }
    const std::string& fault() const { return fault_; }

    bool null() override { return counted(); }
    bool boolean(bool) override { return counted(); }
    bool number_integer(number_integer_t) override { return counted(); }
    bool number_unsigned(number_unsigned_t) override { return counted(); }
    bool number_float(number_float_t, const string_t&) override { return counted(); }
    bool string(string_t&) override { return counted(); }
    bool binary(binary_t&) override { return counted(); }
    bool start_object(std::size_t) override { return counted(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return counted(); }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // Its message, without the library's own tag before it.
        const std::string_view said = error.what();
        const std::size_t tag = said.find("] ");
        fault_ = std::string(tag == std::string_view::npos ? said : said.substr(tag + 2));
        return false;
    }

private:
    bool counted() { return ++values_ <= kMostJsonValues; }

    std::size_t values_ = 0;
    std::string fault_;
};

}  // namespace

std::string jsonText(const JsonValue& value) {
    return value.dump(kIndent, ' ', false, JsonValue::error_handler_t::replace) + "\n";
}

std::string compactJsonText(const JsonValue& value) {
    return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::optional<JsonValue> parsedJson(std::string_view bytes, std::string& error) {
    // Counted first, so that a text of more values than any document holds is never built: a
    // tree of tens of millions of values could exhaust the memory, and the library's tree cannot
    // be taken apart again without taking more.
    ValueCount count;
    const bool whole = JsonValue::sax_parse(bytes, &count);
    if (count.tooMany()) {
        error = "more than " + std::to_string(kMostJsonValues) +
                " values, more than any document of this program holds";
        return std::nullopt;
    }
    if (!whole) {
        error = count.fault();
        return std::nullopt;
    }
    return JsonValue::parse(bytes);
}

const JsonValue& at(const JsonValue& object, std::string_view key) {
    static const JsonValue kNoValue(JsonValue::value_t::discarded);
    if (!object.is_object()) {
        return kNoValue;
    }
    const auto found = object.find(key);
    return found == object.end() ? kNoValue : *found;
}

double numberIn(const JsonValue& value, double fallback) {
    return value.is_number() ? value.get<double>() : fallback;
}

std::int64_t wholeNumberIn(const JsonValue& value, std::int64_t fallback) {
    constexpr double kMostExact = 0x1p53;
    const double number = numberIn(value, std::nan(""));
    const bool whole = std::floor(number) == number && std::abs(number) <= kMostExact;
    return whole ? static_cast<std::int64_t>(number) : fallback;
}

int wholeIn(const JsonValue& value, int fallback) {
    const std::int64_t number = wholeNumberIn(value, fallback);
    const bool fits =
        number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(number) : fallback;
}

std::string textIn(const JsonValue& value, const std::string& fallback) {
    return value.is_string() ? value.get<std::string>() : fallback;
}

const JsonValue& listIn(const JsonValue& value) {
    static const JsonValue kEmpty = JsonValue::array();
    return value.is_array() ? value : kEmpty;
}

bool truthIn(const JsonValue& value) {
    return value.is_boolean() && value.get<bool>();
}

}  // namespace zembrat
