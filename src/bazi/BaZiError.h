#pragma once

#include <stdexcept>
#include <string>

namespace ovantu::bazi {

// The one exception type of the BaZi engine and record; the text says what was
// wrong ("time 1 is outside 1900-2099", "y is not a decimal number: x").
class BaZiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ovantu::bazi
