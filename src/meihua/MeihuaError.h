#pragma once

#include <stdexcept>

namespace ovantu::meihua {

// Raised for a stored record that cannot be read (a wrong type, or a value
// outside what a cast ever writes) and for cast arguments outside their ranges.
class MeihuaError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace ovantu::meihua
