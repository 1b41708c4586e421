#pragma once

#include <stdexcept>
#include <string>

namespace ovantu {

// Thrown when a reply body or a stored map does not have the shape a record
// requires (a missing required key, a number that is not integral, a text
// field holding something else). The text names the key and the problem.
class RecordError : public std::runtime_error {
public:
    explicit RecordError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace ovantu
