// Errors raised by the readers. Each carries only its message text.
#pragma once

#include <stdexcept>
#include <string>

namespace tessaly {

// A table file that is missing, unreadable, truncated or not a table.
class TableFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An encrypted table and no accepted password.
class PasswordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An encrypted table whose signature is not the one the format writes.
class SignatureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace messages {
inline constexpr const char* kBadSignature = "File signature is not correct. Possible bad file.";
inline constexpr const char* kNoValidPassword =
    "This file is encrypted but valid password is not specified.";

// The pattern with its "%s" replaced by the argument.
inline std::string WithArgument(const char* pattern, const std::string& argument) {
  const std::string text(pattern);
  const auto at = text.find("%s");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + argument + text.substr(at + 2);
}
}  // namespace messages

}  // namespace tessaly
