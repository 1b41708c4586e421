#pragma once

#include <string>
#include <string_view>

namespace ovantu {

// The account pages' shared rules. Texts are UTF-8; lengths count characters.

// "^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$" and at most 100 characters.
bool isValidEmail(std::string_view text);

// "^.*(?=.{6,16})(?=.*\d)(?=.*[a-zA-Z]{1,}).*$": at least 6 characters, no line
// terminator, an ASCII digit and an ASCII letter. The 16 bounds nothing.
bool isValidPassword(std::string_view text);

// The account name as it is stored and shown: a mobile number keeps its first 3
// and its characters 7 to 10 around stars, an e-mail name its first 3
// characters; anything too short gives "***". Idempotent.
std::string maskAccount(std::string_view account);

} // namespace ovantu
