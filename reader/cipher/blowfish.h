// Blowfish block cipher (64-bit blocks, 16 rounds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "reader/cipher/blowfish_tables.h"

namespace tessaly::cipher {

class Blowfish {
 public:
  // Key bytes beyond 72 would never reach the P-array, so 1 to 72 bytes are accepted;
  // anything else throws std::invalid_argument.
  static constexpr std::size_t kMaxKeyLength = 72;

  explicit Blowfish(std::span<const std::uint8_t> key);

  // Restarts from the initial tables and runs the key schedule for this key.
  void SetKey(std::span<const std::uint8_t> key);

  // One block as two words: left is bytes 0-3 of the block read big-endian, right 4-7.
  // Inline and fully unrolled: these run once per 8 bytes of every record read.
  void EncryptBlock(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left ^ p_[0];
    std::uint32_t r = right;
#pragma GCC unroll 8
    for (std::size_t i = 1; i < 17; i += 2) {
      r ^= F(l) ^ p_[i];
      l ^= F(r) ^ p_[i + 1];
    }
    left = r ^ p_[17];
    right = l;
  }

  void DecryptBlock(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left ^ p_[17];
    std::uint32_t r = right;
#pragma GCC unroll 8
    for (std::size_t i = 16; i > 0; i -= 2) {
      r ^= F(l) ^ p_[i];
      l ^= F(r) ^ p_[i - 1];
    }
    left = r ^ p_[0];
    right = l;
  }

 private:
  std::uint32_t F(std::uint32_t x) const {
    return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
  }

  detail::BlowfishPArray p_;
  detail::BlowfishSBoxes s_;
};

}  // namespace tessaly::cipher
