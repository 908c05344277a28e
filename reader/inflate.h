// Inflating compressed blob values (zlib format: two-byte header, deflate data, Adler-32).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tessaly {

// Raised for a stream that is corrupt, truncated or inflates beyond the limit.
class InflateError : public Error {
 public:
  using Error::Error;
};

// A stream that would inflate beyond the limit it was given.
class InflateLimitError : public InflateError {
 public:
  using InflateError::InflateError;
};

// Largest inflated blob accepted unless the settings raise it: far more than any memo
// holds, and a stream that would inflate further is refused, so a small hostile file
// cannot make the reader allocate without bound (memory stays within the limit).
inline constexpr std::size_t kDefaultMaxBlobSize = std::size_t{256} << 20;

std::string InflateZlib(std::string_view compressed, std::size_t maxOutput = kDefaultMaxBlobSize);

}  // namespace tessaly
