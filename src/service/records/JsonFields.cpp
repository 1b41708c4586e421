#include "service/records/JsonFields.h"

namespace ovantu::jsonfields {
namespace {

std::string keyText(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

const Json* find(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::int64_t toInt(const Json& value, std::string_view key)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            throw RecordError(keyText(key) + " is out of range");
        return value.get<std::int64_t>();
    }
    throw RecordError(keyText(key) + " must be an integer");
}

} // namespace

const Json& requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        throw RecordError(std::string(what) + " must be a JSON object");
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
    return value ? *value : Json();
}

std::int64_t intValue(const Json& value)
{
    return toInt(value, "data");
}

} // namespace ovantu::jsonfields
