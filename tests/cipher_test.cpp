// MD5, Blowfish and the per-buffer table ciphers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "reader/cipher/blowfish.h"
#include "reader/cipher/md5.h"
#include "reader/cipher/table_cipher.h"
#include "tests/support/fixture_paths.h"

namespace tessaly::cipher {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two characters at a time and parses each pair in base 16, so upper- and lower-case digits
// both work. Because the loop needs i + 1 < size, a trailing odd character is dropped: "abc" gives
// the single byte 0xab.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Writes two lowercase digits per byte, high nibble first, so 0xAB becomes "ab". Any expected
// string compared with its result must therefore be lowercase.
template <typename Range>
std::string ToHex(const Range& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

// Copies the characters' bytes unchanged, with no terminator, so an empty view gives an empty
// buffer.
Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Copies the decoded bytes into a zero-filled Digest. std::copy does no bounds check, so the hex
// must decode to at most digest.size() bytes; shorter input leaves trailing zeros.
Digest DigestFromHex(std::string_view hex) {
  const Bytes bytes = FromHex(hex);
  Digest digest{};
  std::copy(bytes.begin(), bytes.end(), digest.begin());
  return digest;
}

// ---- MD5 ----

struct Md5Case {
  // Becomes the gtest parameter name through the lambda below, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  std::string message;
  // Expected digest as lowercase hex, because ToHex never writes upper case.
  const char* digest;
};

class Md5Vectors : public ::testing::TestWithParam<Md5Case> {};

// Hashes the message and compares hex strings, so a failure prints both digests readably.
TEST_P(Md5Vectors, MatchesKnownDigest) { EXPECT_EQ(ToHex(Md5(GetParam().message)), GetParam().digest); }

// The RFC 1321 suite, lengths on each side of the padding boundaries (55/56 bytes fit
// one/two final blocks, 64 is exactly a block), and the table signature's digest.
INSTANTIATE_TEST_SUITE_P(
    Cipher, Md5Vectors,
    ::testing::Values(Md5Case{"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
                      Md5Case{"a", "a", "0cc175b9c0f1b6a831c399e269772661"},
                      Md5Case{"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
                      Md5Case{"message_digest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      Md5Case{"alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      Md5Case{"alphanumeric", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                              "d174ab98d277d9f5a5611c2c9f419d9f"},
                      Md5Case{"digits_80",
                              "1234567890123456789012345678901234567890"
                              "1234567890123456789012345678901234567890",
                              "57edf4a22be3c955ac49da2e2107b67a"},
                      Md5Case{"a_55", std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
                      Md5Case{"a_56", std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
                      Md5Case{"a_63", std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
                      Md5Case{"a_64", std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
                      Md5Case{"a_65", std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
                      Md5Case{"a_120", std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
                      Md5Case{"a_1000", std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8"},
                      Md5Case{"table_signature", "DBISAM_SIG", "8abe8e592364cb403d71d2e3bc64d001"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Blowfish ----

struct BlowfishCase {
  // Parameter name, given to gtest by the lambda below; same rules as in Md5Case.
  const char* name;
  // Key as hex of any even length; the length sets how many key bytes Blowfish receives.
  const char* key;
  // Exactly 16 hex digits, one 64-bit block that Words splits into two 32-bit halves; cipher
  // follows the same rule.
  const char* plain;
  const char* cipher;
};

class BlowfishVectors : public ::testing::TestWithParam<BlowfishCase> {};

// Decodes 16 hex digits into two big-endian words: bytes 0-3 form the left half and bytes 4-7 the
// right, so "0123456789ABCDEF" gives 0x01234567 and 0x89ABCDEF. Fewer than 16 digits would make
// word(4) read past the end of b.
std::array<std::uint32_t, 2> Words(std::string_view hex) {
  const Bytes b = FromHex(hex);
  auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
  };
  return {word(0), word(4)};
}

// Encrypts and then decrypts the same left/right pair in place. The second half therefore checks
// that DecryptBlock inverts EncryptBlock under every key, not only that encryption matches the
// vector.
TEST_P(BlowfishVectors, EncryptsToKnownBlockAndBack) {
  const Bytes key = FromHex(GetParam().key);
  const Blowfish blowfish(key);
  const auto plain = Words(GetParam().plain);
  const auto cipher = Words(GetParam().cipher);

  std::uint32_t left = plain[0];
  std::uint32_t right = plain[1];
  blowfish.EncryptBlock(left, right);
  EXPECT_EQ(left, cipher[0]);
  EXPECT_EQ(right, cipher[1]);

  blowfish.DecryptBlock(left, right);
  EXPECT_EQ(left, plain[0]);
  EXPECT_EQ(right, plain[1]);
}

// Published 8-byte-key vectors, and 16-byte keys (the length the tables use) including
// the published variable-key-length vector.
INSTANTIATE_TEST_SUITE_P(
    Cipher, BlowfishVectors,
    ::testing::Values(
        BlowfishCase{"zeros", "0000000000000000", "0000000000000000", "4EF997456198DD78"},
        BlowfishCase{"ones", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        BlowfishCase{"counting_key", "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        BlowfishCase{"key_3", "3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        BlowfishCase{"key_1", "1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        BlowfishCase{"reverse_key", "FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        BlowfishCase{"key16_published", "F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
        BlowfishCase{"key16_counting", "0123456789ABCDEFFEDCBA9876543210", "0000000000000000", "4E1CB595FCA184B4"},
        BlowfishCase{"key16_password_digest", "D6E5C7576D3EBD7C84523CB523EC18F2", "0011223344556677",
                     "934E41F09F2A5765"}),
    [](const auto& row) { return std::string(row.param.name); });

// A key of zero bytes and one of kMaxKeyLength + 1 bytes must both make the constructor throw
// std::invalid_argument; the 0x42 fill value plays no part.
TEST(Blowfish, RejectsEmptyAndOverlongKeys) {
  const Bytes empty;
  const Bytes overlong(Blowfish::kMaxKeyLength + 1, 0x42);
  EXPECT_THROW(Blowfish{empty}, std::invalid_argument);
  EXPECT_THROW(Blowfish{overlong}, std::invalid_argument);
}

// The expected words equal the "zeros" vector above. That holds only if SetKey rebuilds from the
// initial tables, rather than mixing the new key into the state left by the all-ones key.
TEST(Blowfish, SetKeyStartsOverFromInitialTables) {
  Blowfish blowfish(FromHex("FFFFFFFFFFFFFFFF"));
  blowfish.SetKey(FromHex("0000000000000000"));
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  blowfish.EncryptBlock(left, right);
  EXPECT_EQ(left, 0x4EF99745u);
  EXPECT_EQ(right, 0x6198DD78u);
}

// ---- Table cipher, version 6 and above ----

// MD5 of "Secret1", used as a table key below.
constexpr std::string_view kPasswordDigestHex = "d69259dd07e2c813ba00bdec0a9815bd";

// Builds a cipher for the given version and keys it with the digest above. It is returned by
// value, so TableCipher must be movable or copyable.
TableCipher KeyedCipher(int version) {
  TableCipher cipher(version);
  cipher.SetKey(DigestFromHex(kPasswordDigestHex));
  return cipher;
}

struct CbcCase {
  std::size_t length;  // of a prefix of kCbcPlain
  const char* cipher;  // the whole buffer after enciphering, tail included
};

// Thirty-two characters long, so every prefix length used below that is not a multiple of 8 leaves
// a partial tail.
constexpr std::string_view kCbcPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

class TableCipherCbc : public ::testing::TestWithParam<CbcCase> {};

// Whole blocks are CBC with a zero IV, as computed independently for this key and text;
// the tail after the last whole block keeps its plain bytes.
TEST_P(TableCipherCbc, EnciphersWholeBlocksAndKeepsTail) {
  const TableCipher cipher = KeyedCipher(6);
  const Bytes plain = FromText(kCbcPlain.substr(0, GetParam().length));
  Bytes buffer = plain;
  // Enciphers in place; the result must match the whole expected hex, tail bytes included.
  cipher.Encipher(buffer.data(), buffer.size(), CipherKind::Data);
  EXPECT_EQ(ToHex(buffer), GetParam().cipher);

  // Deciphering must restore the exact prefix, including the tail that enciphering left alone.
  cipher.Decipher(buffer.data(), buffer.size(), CipherKind::Data);
  EXPECT_EQ(buffer, plain);
}

// The lengths give one whole block (8), two blocks plus a 4-byte tail (20), exactly three blocks
// (24), and three blocks plus a 7-byte tail (31). The first 16 hex digits are the same in every
// row, which shows that earlier blocks never depend on later bytes.
INSTANTIATE_TEST_SUITE_P(Cipher, TableCipherCbc,
                         ::testing::Values(CbcCase{8, "b80379e39a7465d0"},
                                           // 20 bytes: bytes 0-15 are two chained blocks, "QRST" stays as stored.
                                           CbcCase{20, "b80379e39a7465d0a14d029c56b6f8a251525354"},
                                           CbcCase{24, "b80379e39a7465d0a14d029c56b6f8a2ea67ea8e2d648d56"},
                                           CbcCase{31,
                                                   "b80379e39a7465d0a14d029c56b6f8a2ea67ea8e2d648d56595a3031323334"}),
                         [](const auto& row) { return "length_" + std::to_string(row.param.length); });

// Both 8-byte halves hold the same plain text. Without chaining they would encipher alike, so
// differing halves show that the first block feeds into the second.
TEST(TableCipherBlowfish, SecondBlockDependsOnFirst) {
  const TableCipher cipher = KeyedCipher(6);
  Bytes buffer = FromText("SAMEBLK!SAMEBLK!");
  cipher.Encipher(buffer.data(), buffer.size(), CipherKind::Data);
  EXPECT_NE(Bytes(buffer.begin(), buffer.begin() + 8), Bytes(buffer.begin() + 8, buffer.end()));
}

// Two separate calls on equal buffers must give equal output. This shows that no chaining state
// carries over from one call to the next, which is consistent with Encipher being callable on a
// const cipher.
TEST(TableCipherBlowfish, ChainRestartsOnEveryCall) {
  const TableCipher cipher = KeyedCipher(6);
  Bytes first = FromText("record with equal bytes!");
  Bytes second = first;
  cipher.Encipher(first.data(), first.size(), CipherKind::Data);
  cipher.Encipher(second.data(), second.size(), CipherKind::Data);
  EXPECT_EQ(first, second);

  cipher.Decipher(first.data(), first.size(), CipherKind::Data);
  cipher.Decipher(second.data(), second.size(), CipherKind::Data);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, FromText("record with equal bytes!"));
}

// With version 7, enciphering as Data and as Password must give the same bytes for this key and
// text.
TEST(TableCipherBlowfish, KindDoesNotMatter) {
  const TableCipher cipher = KeyedCipher(7);
  Bytes asData = FromText("0123456789abcdef");
  Bytes asPassword = asData;
  cipher.Encipher(asData.data(), asData.size(), CipherKind::Data);
  cipher.Encipher(asPassword.data(), asPassword.size(), CipherKind::Password);
  EXPECT_EQ(asData, asPassword);
}

// Lengths 0 through 7 contain no whole block, so both directions must leave every byte as it was.
// Length 0 also covers an empty buffer. The string_view takes the first length characters of
// "1234567".
TEST(TableCipherBlowfish, BuffersShorterThanABlockStayAsTheyAre) {
  const TableCipher cipher = KeyedCipher(6);
  for (std::size_t length = 0; length < 8; ++length) {
    const Bytes original = FromText(std::string_view("1234567", length));
    Bytes buffer = original;
    cipher.Decipher(buffer.data(), buffer.size(), CipherKind::Data);
    EXPECT_EQ(buffer, original) << "length " << length;
    cipher.Encipher(buffer.data(), buffer.size(), CipherKind::Data);
    EXPECT_EQ(buffer, original) << "length " << length;
  }
}

// A version 6 cipher without a key reports HasKey false, and both directions throw
// std::logic_error instead of touching the buffer.
TEST(TableCipherBlowfish, NeedsAKey) {
  const TableCipher cipher(6);
  EXPECT_FALSE(cipher.HasKey());
  Bytes buffer(16, 0);
  EXPECT_THROW(cipher.Decipher(buffer.data(), buffer.size(), CipherKind::Data), std::logic_error);
  EXPECT_THROW(cipher.Encipher(buffer.data(), buffer.size(), CipherKind::Data), std::logic_error);
}

// Keying first with the digest of another password and then with the real digest must give the
// first two blocks of the CBC table above, so SetKey fully replaces the earlier key.
TEST(TableCipherBlowfish, NewKeyReplacesTheOld) {
  TableCipher cipher(6);
  cipher.SetKey(Md5("wrong"));
  cipher.SetKey(DigestFromHex(kPasswordDigestHex));
  Bytes buffer = FromText(kCbcPlain.substr(0, 16));
  cipher.Encipher(buffer.data(), buffer.size(), CipherKind::Data);
  EXPECT_EQ(ToHex(buffer), "b80379e39a7465d0a14d029c56b6f8a2");
}

// ---- Round trips across versions ----

struct RoundTripCase {
  int version;
  CipherKind kind;
  std::size_t length;
};

class CipherRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// One case per version, kind and length. The buffer is filled with a counting pattern, enciphered,
// checked to have changed where a change is expected, then deciphered and compared with the
// original.
TEST_P(CipherRoundTrip, DecipherUndoesEncipher) {
  const auto [version, kind, length] = GetParam();
  const TableCipher cipher = KeyedCipher(version);
  Bytes plain(length);
  // Counts up from 7 and wraps past 255 to 0 because the element type is uint8_t, so the 2304-byte
  // case repeats the pattern.
  std::iota(plain.begin(), plain.end(), std::uint8_t{7});
  Bytes buffer = plain;
  cipher.Encipher(buffer.data(), buffer.size(), kind);
  // Skips the changed-bytes check only for Blowfish versions with fewer than 8 bytes, which stay
  // as they are. Version 3 is expected to change even a single byte.
  if (length >= 8 || version < 6) {
    EXPECT_NE(buffer, plain);
  }
  cipher.Decipher(buffer.data(), buffer.size(), kind);
  EXPECT_EQ(buffer, plain);
}

// Version 6 lengths: one block, a partial tail, 121 (15 blocks plus 1 byte), a 16-byte password
// buffer, and 2304 bytes (288 blocks). Version 3 lengths are 1, 20, 16 and 600.
INSTANTIATE_TEST_SUITE_P(
    Cipher, CipherRoundTrip,
    ::testing::Values(RoundTripCase{6, CipherKind::Data, 8}, RoundTripCase{6, CipherKind::Data, 20},
                      RoundTripCase{6, CipherKind::Data, 121}, RoundTripCase{6, CipherKind::Password, 16},
                      RoundTripCase{6, CipherKind::Data, 3 * 768}, RoundTripCase{3, CipherKind::Data, 1},
                      RoundTripCase{3, CipherKind::Data, 20}, RoundTripCase{3, CipherKind::Password, 16},
                      RoundTripCase{3, CipherKind::Data, 600}),
    [](const auto& row) {
      // Gives names such as "v6_data_121" or "v3_password_16", which are unique across the rows.
      return "v" + std::to_string(row.param.version) + (row.param.kind == CipherKind::Data ? "_data_" : "_password_") +
             std::to_string(row.param.length);
    });

// ---- Old XOR scramble ----

TEST(XorScramble, LowIncrementsHighDecrementsWithWrap) {
  // Seed (FE, 02): key bytes FE^02=FC, FF^01=FE, 00^00=00, 01^FF=FE, 02^FE=FC; L wraps
  // after the second byte and H after the third.
  Bytes buffer = {0x00, 0x11, 0x22, 0x33, 0x44};
  // Scrambles in place with the seed given as low then high, as the comment above traces.
  XorScramble(buffer.data(), buffer.size(), XorSeed{0xFE, 0x02});
  // Each output byte is the input XOR its key byte: 0x11^0xFE=0xEF, 0x22^0x00=0x22,
  // 0x33^0xFE=0xCD, 0x44^0xFC=0xB8.
  EXPECT_EQ(buffer, (Bytes{0xFC, 0xEF, 0x22, 0xCD, 0xB8}));
}

// Scrambles ten zero bytes in one call, and again in two calls of five. The second piece matches
// the first five bytes of the whole, not bytes 5-9, which shows each call starts again from the
// seed.
TEST(XorScramble, RestartsFromTheSeedOnEveryCall) {
  const XorSeed seed{0x12, 0x34};
  Bytes whole(10, 0);
  XorScramble(whole.data(), whole.size(), seed);
  Bytes pieces(10, 0);
  XorScramble(pieces.data(), 5, seed);
  XorScramble(pieces.data() + 5, 5, seed);
  EXPECT_EQ(Bytes(pieces.begin(), pieces.begin() + 5), Bytes(whole.begin(), whole.begin() + 5));
  EXPECT_EQ(Bytes(pieces.begin() + 5, pieces.end()), Bytes(whole.begin(), whole.begin() + 5));
  EXPECT_NE(Bytes(pieces.begin() + 5, pieces.end()), Bytes(whole.begin() + 5, whole.end()));
}

// Version 5 does not use Blowfish and needs no key. For both kinds, Decipher must equal a plain
// XorScramble with the seed OldSeedFor returns for that kind.
TEST(TableCipherOld, UsesTheSeedOfEachKindWithoutAKey) {
  const TableCipher cipher(5);
  EXPECT_FALSE(cipher.UsesBlowfish());
  const Bytes plain = FromText("Password");
  for (const CipherKind kind : {CipherKind::Password, CipherKind::Data}) {
    Bytes viaCipher = plain;
    cipher.Decipher(viaCipher.data(), viaCipher.size(), kind);
    Bytes viaSeed = plain;
    XorScramble(viaSeed.data(), viaSeed.size(), OldSeedFor(kind));
    EXPECT_EQ(viaCipher, viaSeed);
  }
  // Ties OldSeedFor to the named constants, checking one half of each seed.
  EXPECT_EQ(OldSeedFor(CipherKind::Password).low, kOldPasswordSeed.low);
  EXPECT_EQ(OldSeedFor(CipherKind::Data).high, kOldDataSeed.high);
}

// If the two seeds were equal, the loop above could not tell the kinds apart.
TEST(TableCipherOld, SeedsAreDistinct) {
  EXPECT_TRUE(kOldPasswordSeed.low != kOldDataSeed.low || kOldPasswordSeed.high != kOldDataSeed.high);
}

// ---- A table written by another program ----

// The encrypted fixture's header holds the signature (offset 9) and the password check
// value (offset 173); its password is "Secret1".
TEST(TableCipherFixture, PasswordCheckValueDeciphersToTheKey) {
  // Skips instead of failing when the shared fixtures folder cannot be found, so the suite still
  // runs without it.
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  std::ifstream file(*dir / "crypt6.dat", std::ios::binary);
  ASSERT_TRUE(file) << "crypt6.dat missing";
  // Only the first 512 bytes are read. A shorter file fails the read, and ASSERT_TRUE stops the
  // test before slice indexes the array.
  std::array<char, 512> header{};
  ASSERT_TRUE(file.read(header.data(), header.size()));

  // Copies digest.size() bytes starting at the offset. Offsets 9 and 173 plus 16 stay inside the
  // 512-byte header.
  auto slice = [&](std::size_t offset) {
    Digest d{};
    std::copy_n(header.begin() + static_cast<std::ptrdiff_t>(offset), d.size(), d.begin());
    return d;
  };
  EXPECT_EQ(slice(9), Md5("DBISAM_SIG"));

  // Tries the right password, one differing only in case, another password and the empty string;
  // only "Secret1" should make the check value decipher to its own digest.
  for (const std::string_view password : {"Secret1", "secret1", "Secret2", ""}) {
    const Digest key = Md5(password);
    // Byte 8 of the header is passed as the version; each password gets a fresh cipher so no
    // earlier key lingers.
    TableCipher cipher(header[8]);
    cipher.SetKey(key);
    Digest check = slice(173);
    // Deciphers the stored check value as a Password buffer with the candidate key. The result
    // equals the key exactly when the password is right.
    cipher.Decipher(check.data(), check.size(), CipherKind::Password);
    EXPECT_EQ(check == key, password == "Secret1") << "password \"" << password << "\"";
  }
}

}  // namespace
}  // namespace tessaly::cipher
