#pragma once

#include "service/records/RecordError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace ovantu::jsonfields {

using Json = nlohmann::ordered_json;

// The reading rules shared by every service record.

// The object itself, or RecordError when `value` is not a JSON object.
const Json& requireObject(const Json& value, std::string_view what);

// A required integer: present and an integral JSON number ("5" and 1.0 fail).
std::int64_t requiredInt(const Json& object, std::string_view key);

// An integer that reads as `fallback` when missing or null; any other
// non-integral value fails.
std::int64_t optionalInt(const Json& object, std::string_view key, std::int64_t fallback = 0);

// A text that reads as "" when missing or null; a non-string fails.
std::string optionalText(const Json& object, std::string_view key);

// A required text: present and a JSON string.
std::string requiredText(const Json& object, std::string_view key);

// A bool that reads as false when missing or null; a non-bool fails.
bool optionalBool(const Json& object, std::string_view key);

// Any value, or null when missing.
Json anyValue(const Json& object, std::string_view key);

// The integer converter of integer payloads: only an integral JSON number.
std::int64_t intValue(const Json& value);

} // namespace ovantu::jsonfields
