// MD5 message digest (RFC 1321).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tessaly::cipher {

using Digest = std::array<std::uint8_t, 16>;

// MD5 (RFC 1321) of the bytes.
Digest Md5(std::string_view bytes);

}  // namespace tessaly::cipher
