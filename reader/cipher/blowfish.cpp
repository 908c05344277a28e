#include "reader/cipher/blowfish.h"

#include <stdexcept>

namespace tessaly::cipher {

Blowfish::Blowfish(std::span<const std::uint8_t> key) { SetKey(key); }

void Blowfish::SetKey(std::span<const std::uint8_t> key) {
  if (key.empty() || key.size() > kMaxKeyLength) {
    throw std::invalid_argument("Blowfish key must be 1 to 72 bytes long");
  }
  p_ = detail::kInitialP;
  s_ = detail::kInitialS;

  // The key, repeated as often as needed, is folded big-endian into the P-array.
  std::size_t next = 0;
  for (std::uint32_t& word : p_) {
    std::uint32_t folded = 0;
    for (int i = 0; i < 4; ++i) {
      folded = (folded << 8) | key[next];
      next = (next + 1) % key.size();
    }
    word ^= folded;
  }

  // Every table entry, in order, is replaced by the running encryption of a zero block,
  // so each step already uses the entries replaced before it.
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  for (std::size_t i = 0; i < p_.size(); i += 2) {
    EncryptBlock(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_) {
    for (std::size_t i = 0; i < box.size(); i += 2) {
      EncryptBlock(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

}  // namespace tessaly::cipher
