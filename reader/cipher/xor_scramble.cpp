#include "reader/cipher/table_cipher.h"

namespace tessaly::cipher {

void XorScramble(std::uint8_t* buffer, std::size_t length, XorSeed seed) {
  // Unsigned 8-bit arithmetic gives the wrap-around at 256 the scramble relies on.
  std::uint8_t low = seed.low;
  std::uint8_t high = seed.high;
  for (std::size_t i = 0; i < length; ++i) {
    buffer[i] ^= static_cast<std::uint8_t>(low ^ high);
    ++low;
    --high;
  }
}

}  // namespace tessaly::cipher
