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

// Largest inflated blob accepted; a stream that would inflate further is refused, so a
// hostile file cannot make the reader allocate without bound.
inline constexpr std::size_t kMaxInflatedBlobSize = std::size_t{1} << 30;

std::string InflateZlib(std::string_view compressed, std::size_t maxOutput = kMaxInflatedBlobSize);

}  // namespace tessaly
