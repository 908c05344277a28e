/*
 * Hands out names cut to the maximum length, renumbering their trailing digits until the name's
 * key, upper-cased when caseless, is not taken yet.
 */
#include "export/unique_names.h"

#include <cctype>

namespace tessaly {

std::string UniqueNames::Key(const std::string& name) const {
  if (!caseless_) return name;
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

std::string UniqueNames::Take(const std::string& name) {
  std::string candidate = name.substr(0, maxLength_);
  while (taken_.contains(Key(candidate))) {
    std::size_t digitsAt = candidate.size();
    while (digitsAt > 0 && std::isdigit(static_cast<unsigned char>(candidate[digitsAt - 1]))) --digitsAt;
    const std::string digits = candidate.substr(digitsAt, 18);
    const unsigned long long number = digits.empty() ? 0 : std::stoull(digits);
    const std::string suffix = std::to_string(number + 1);
    // Example with length 8 and "ABCDEFGH" taken: there are no digits, the suffix is "1" and 7
    // characters are kept, giving "ABCDEFG1". At most 18 digits are read, so stoull cannot
    // overflow.
    const std::size_t keep = maxLength_ > suffix.size() ? maxLength_ - suffix.size() : 0;
    candidate = candidate.substr(0, std::min(digitsAt, keep)) + suffix;
  }
  taken_.insert(Key(candidate));
  return candidate;
}

}  // namespace tessaly
