// Ciphers of encrypted tables.
//
// Version code 6 and above: the MD5 digest of the password is a 16-byte Blowfish key, and
// every piece read from the table (password check value, field definitions, each record,
// blob file header, each blob block) is an independent CBC message with a zero IV. Only
// whole 8-byte blocks are enciphered; a tail of 1 to 7 bytes is stored plain.
//
// Older tables: a byte-wise XOR scramble with a two-byte seed (L, H); for each byte,
// byte ^= L ^ H, then L += 1 and H -= 1 (mod 256). The scramble is its own inverse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "reader/cipher/md5.h"

namespace tessaly::cipher {

class Blowfish;

// What a buffer holds; the old scramble uses a different seed for each.
enum class CipherKind { Password, Data };

struct XorSeed {
  std::uint8_t low;
  std::uint8_t high;
};

// Seeds of the old (version code 0 to 5) scramble.
extern const XorSeed kOldPasswordSeed;
extern const XorSeed kOldDataSeed;

void XorScramble(std::uint8_t* buffer, std::size_t length, XorSeed seed);

// The old scramble's seed for that kind of buffer.
XorSeed OldSeedFor(CipherKind kind);

// Deciphering state of one open table. Cheap to create; SetKey runs the Blowfish key
// schedule (only meaningful for version code 6 and above).
class TableCipher {
 public:
  explicit TableCipher(int versionCode);
  ~TableCipher();
  TableCipher(TableCipher&&) noexcept;
  TableCipher& operator=(TableCipher&&) noexcept;

  int VersionCode() const { return versionCode_; }
  bool UsesBlowfish() const { return versionCode_ >= 6; }

  void SetKey(const Digest& key);
  bool HasKey() const { return blowfish_ != nullptr; }

  // In place. Blowfish CBC over the whole 8-byte blocks for version 6 and above (a
  // buffer shorter than 8 bytes is left as it is); the XOR scramble below version 6.
  // For version 6 and above SetKey must have been called; otherwise std::logic_error.
  void Decipher(std::uint8_t* buffer, std::size_t length, CipherKind kind) const;
  // The inverse of Decipher; used to write encrypted tables.
  void Encipher(std::uint8_t* buffer, std::size_t length, CipherKind kind) const;

 private:
  int versionCode_;
  std::unique_ptr<Blowfish> blowfish_;
};

}  // namespace tessaly::cipher
