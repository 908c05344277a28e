// Errors raised by the readers. Each carries only its message text.
#pragma once

#include "base/error.h"

namespace tessaly {

// A table file that is missing, unreadable, truncated or not a table.
class TableFileError : public Error {
 public:
  using Error::Error;
};

// An encrypted table and no accepted password.
class PasswordError : public Error {
 public:
  using Error::Error;
};

// An encrypted table whose signature is not the one the format writes.
class SignatureError : public Error {
 public:
  using Error::Error;
};

namespace messages {
inline constexpr const char* kBadSignature = "File signature is not correct. Possible bad file.";
inline constexpr const char* kNoValidPassword = "This file is encrypted but valid password is not specified.";
}  // namespace messages

}  // namespace tessaly
