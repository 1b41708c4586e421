/*
 * Reads typed values out of JSON objects and reports a mismatch as a RecordError that names the
 * key. The getters look the key up with find and settle a missing one before checking the type;
 * the integer readers share toInt. The optional getters replace only missing or null values, so a
 * wrong type still fails.
 */
#include "service/records/JsonFields.h"

#include "base/JsonFields.h"

namespace ovantu::jsonfields {
namespace {

std::string keyText(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

using fields::find;

// The service's own wording: "must be an integer" where chart records say "is not
// an integer".
std::int64_t toInt(const Json& value, std::string_view key)
{
    const fields::IntegerValue read = fields::integerValue(value);
    if (read.fault == fields::IntegerFault::outOfRange)
        throw RecordError(keyText(key) + " is out of range");
    if (read.fault == fields::IntegerFault::notInteger)
        throw RecordError(keyText(key) + " must be an integer");
    return read.value;
}

} // namespace

const Json& requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        throw RecordError(std::string(what) + " must be a JSON object");
    // The caller gets its own object back by reference, not a copy, so the result must not outlive
    // the argument.
    return value;
}

std::int64_t requiredInt(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (!value)
        throw RecordError(keyText(key) + " is missing");
    return toInt(*value, key);
}

std::int64_t optionalInt(const Json& object, std::string_view key, std::int64_t fallback)
{
    const Json* value = find(object, key);
    if (!value || value->is_null())
        return fallback;
    return toInt(*value, key);
}

std::string optionalText(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (!value || value->is_null())
        return {};
    if (!value->is_string())
        throw RecordError(keyText(key) + " must be a text");
    return value->get<std::string>();
}

std::string requiredText(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (!value)
        throw RecordError(keyText(key) + " is missing");
    // A null value counts as present, so it fails here as a wrong type, while optionalText reads
    // it as an empty text.
    if (!value->is_string())
        throw RecordError(keyText(key) + " must be a text");
    return value->get<std::string>();
}

bool optionalBool(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (!value || value->is_null())
        return false;
    if (!value->is_boolean())
        throw RecordError(keyText(key) + " must be a bool");
    return value->get<bool>();
}

Json anyValue(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    // Json() is null, so a caller cannot tell a missing key from an explicit null.
    return value ? *value : Json();
}

std::int64_t intValue(const Json& value)
{
    // The value arrives without its key, so errors name "data", the reply field that
    // readIntResponse takes it from.
    return toInt(value, "data");
}

} // namespace ovantu::jsonfields
