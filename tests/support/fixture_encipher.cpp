/*
 * Enciphers the parts of a table in place, using one TableCipher chosen by version code. A
 * Blowfish key made from the password's MD5 is set only when that cipher reports that it uses
 * Blowfish.
 */
#include "tests/support/fixture_encipher.h"

#include <algorithm>

#include "tests/support/fixture_bytes.h"

namespace tessaly::fixture {

namespace {
constexpr std::size_t kBlockHeaderSize = 18;
}  // namespace

TableEncipherer::TableEncipherer(int versionCode, const std::string& password)
    : versionCode_(versionCode), password_(password), cipher_(versionCode) {
  if (cipher_.UsesBlowfish()) cipher_.SetKey(cipher::Md5(password_));
}

void TableEncipherer::Data(std::span<std::uint8_t> bytes) const {
  cipher_.Encipher(bytes.data(), bytes.size(), cipher::CipherKind::Data);
}

void TableEncipherer::BlobBlock(std::span<std::uint8_t> block) const {
  if (HasCurrentHeader(versionCode_)) {
    Data(block);
    return;
  }
  // A block shorter than 18 bytes is treated as all header, and is followed by an empty data
  // message.
  const std::size_t head = std::min(block.size(), kBlockHeaderSize);
  Data(block.first(head));
  Data(block.subspan(head));
}

Digest16 TableEncipherer::PasswordCheck() const {
  cipher::Digest check = cipher::Md5(password_);
  cipher_.Encipher(check.data(), check.size(), cipher::CipherKind::Password);
  Digest16 out{};
  std::copy(check.begin(), check.end(), out.begin());
  return out;
}

Digest16 TableEncipherer::StoredPassword() const {
  Digest16 stored{};
  // A length byte and at most 15 characters; the rest of the 16 bytes stay zero before scrambling.
  PutShortString(stored, 0, password_, 15);
  cipher_.Encipher(stored.data(), stored.size(), cipher::CipherKind::Password);
  return stored;
}

}  // namespace tessaly::fixture
