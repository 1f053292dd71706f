#pragma once
#include <string>
#include <string_view>

// How the phone forms turn what was typed into what is stored and what is verified: the number goes out
// exactly as typed after the country prefix, and only the stored copy is upper-cased.
namespace phone {
inline constexpr const char* kUserNamePreference = "userName";
inline constexpr const char* kCountryPrefix = "+91 ";

std::string UpperCased(std::string_view text);
std::string WithCountryPrefix(std::string_view typed);
}  // namespace phone
