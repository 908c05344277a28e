/*
 * Computes the MD5 digest of a byte string in one call, keeping nothing between calls. Md5 feeds
 * each whole 64-byte block to Compress. It then builds one or two tail blocks holding the leftover
 * bytes, a 0x80 marker and the bit length, and compresses those too. Compress mixes one block into
 * the four-word running state. The digest is that final state written out low byte first.
 */
#include "reader/cipher/md5.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace tessaly::cipher {
namespace {

// Per-step left rotations, four for each of the four rounds.
constexpr std::array<int, 16> kShifts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32), as listed in RFC 1321.
constexpr std::array<std::uint32_t, 64> kSines = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// MD5 works on 64-byte blocks, each read as sixteen 32-bit words.
constexpr std::size_t kBlockSize = 64;

using State = std::array<std::uint32_t, 4>;

// Message words are read little-endian, so the bytes 01 02 03 04 load as 0x04030201.
std::uint32_t LoadLittle(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Compress(State& state, const unsigned char* block) {
  std::array<std::uint32_t, 16> m;
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = LoadLittle(block + 4 * i);

  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  // Each of the 64 steps uses its round's boolean function and message word g. In round two g is
  // (5i + 1) % 16, so step 16 reads word 1 and step 17 reads word 6.
  for (std::size_t i = 0; i < 64; ++i) {
    std::uint32_t f;
    std::size_t g;
    switch (i / 16) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
        break;
    }
    // The shift is chosen by round and by position within a group of four. Step 17, for example,
    // uses kShifts[4 + 1] = 9.
    const std::uint32_t rotated = std::rotl(a + f + kSines[i] + m[g], kShifts[(i / 16) * 4 + i % 4]);
    // The registers rotate one place each step. c takes b before b is updated, so the assignments
    // must stay in this order.
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  // The block's result is added back onto the state it started from, modulo 2^32.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

Digest Md5(std::string_view bytes) {
  State state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The whole-block length is rounded down, so 100 bytes give 64 whole bytes and a rest of 36.
  const std::size_t whole = bytes.size() / kBlockSize * kBlockSize;
  for (std::size_t at = 0; at < whole; at += kBlockSize) Compress(state, data + at);

  // Padding: a 0x80 byte, zeros up to 8 bytes short of a block boundary, then the
  // message length in bits, little-endian. That spills into a second block when the
  // tail leaves fewer than 9 bytes free.
  std::array<unsigned char, 2 * kBlockSize> tail{};
  const std::size_t rest = bytes.size() - whole;
  if (rest != 0) std::memcpy(tail.data(), data + whole, rest);
  tail[rest] = 0x80;
  // A rest of 36 needs 36 + 9 = 45 bytes, which fits one block, so the length goes at bytes 56 to
  // 63. A rest of 56 needs 65 and spills into two blocks, so the length goes at bytes 120 to 127.
  const std::size_t tailSize = rest + 9 <= kBlockSize ? kBlockSize : 2 * kBlockSize;
  const std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (std::size_t i = 0; i < 8; ++i) {
    tail[tailSize - 8 + i] = static_cast<unsigned char>(bitLength >> (8 * i));
  }
  for (std::size_t at = 0; at < tailSize; at += kBlockSize) Compress(state, tail.data() + at);

  Digest digest;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // Digest byte i is byte i % 4 of state word i / 4, low byte first, so word 0 gives digest
    // bytes 0 to 3.
    digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (8 * (i % 4)));
  }
  return digest;
}

}  // namespace tessaly::cipher
