#include "reader/cipher/table_cipher.h"

#include <stdexcept>

#include "reader/cipher/blowfish.h"

namespace tessaly::cipher {
namespace {

constexpr std::size_t kBlockSize = 8;

std::uint32_t LoadBig(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

void StoreBig(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

// Each buffer is its own CBC message: the chain starts from a zero IV on every call, and
// a tail of fewer than 8 bytes is not touched. Unlike encryption, CBC decryption of one
// block does not wait for the previous one, so two blocks are done side by side to let
// the processor overlap their rounds.
void DecryptCbc(const Blowfish& blowfish, std::uint8_t* buffer, std::size_t length) {
  std::uint32_t chainLeft = 0;
  std::uint32_t chainRight = 0;
  std::size_t blocks = length / kBlockSize;
  std::uint8_t* block = buffer;
  for (; blocks >= 2; blocks -= 2, block += 2 * kBlockSize) {
    const std::uint32_t firstLeft = LoadBig(block);
    const std::uint32_t firstRight = LoadBig(block + 4);
    const std::uint32_t secondLeft = LoadBig(block + 8);
    const std::uint32_t secondRight = LoadBig(block + 12);
    std::uint32_t l1 = firstLeft, r1 = firstRight, l2 = secondLeft, r2 = secondRight;
    blowfish.DecryptBlock(l1, r1);
    blowfish.DecryptBlock(l2, r2);
    StoreBig(block, l1 ^ chainLeft);
    StoreBig(block + 4, r1 ^ chainRight);
    StoreBig(block + 8, l2 ^ firstLeft);
    StoreBig(block + 12, r2 ^ firstRight);
    chainLeft = secondLeft;
    chainRight = secondRight;
  }
  if (blocks == 1) {
    std::uint32_t left = LoadBig(block);
    std::uint32_t right = LoadBig(block + 4);
    blowfish.DecryptBlock(left, right);
    StoreBig(block, left ^ chainLeft);
    StoreBig(block + 4, right ^ chainRight);
  }
}

void EncryptCbc(const Blowfish& blowfish, std::uint8_t* buffer, std::size_t length) {
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  std::uint8_t* const end = buffer + length / kBlockSize * kBlockSize;
  for (std::uint8_t* block = buffer; block != end; block += kBlockSize) {
    left ^= LoadBig(block);
    right ^= LoadBig(block + 4);
    blowfish.EncryptBlock(left, right);
    StoreBig(block, left);
    StoreBig(block + 4, right);
  }
}

}  // namespace

TableCipher::TableCipher(int versionCode) : versionCode_(versionCode) {}
TableCipher::~TableCipher() = default;
TableCipher::TableCipher(TableCipher&&) noexcept = default;
TableCipher& TableCipher::operator=(TableCipher&&) noexcept = default;

void TableCipher::SetKey(const Digest& key) {
  if (blowfish_) {
    blowfish_->SetKey(key);
  } else {
    blowfish_ = std::make_unique<Blowfish>(key);
  }
}

void TableCipher::Decipher(std::uint8_t* buffer, std::size_t length, CipherKind kind) const {
  if (!UsesBlowfish()) {
    XorScramble(buffer, length, OldSeedFor(kind));
    return;
  }
  if (!blowfish_) throw std::logic_error("TableCipher::Decipher called before SetKey");
  DecryptCbc(*blowfish_, buffer, length);
}

void TableCipher::Encipher(std::uint8_t* buffer, std::size_t length, CipherKind kind) const {
  if (!UsesBlowfish()) {
    XorScramble(buffer, length, OldSeedFor(kind));  // the scramble is its own inverse
    return;
  }
  if (!blowfish_) throw std::logic_error("TableCipher::Encipher called before SetKey");
  EncryptCbc(*blowfish_, buffer, length);
}

}  // namespace tessaly::cipher
