// Seeds of the old (version code 0 to 5) XOR scramble.
//
// Placeholders: the values the old table format itself uses are not known yet. Tables
// scrambled by this program read back correctly, but old encrypted tables written by
// other programs will not open (their stored password will not match) until the real
// seeds replace these two.
#include "reader/cipher/table_cipher.h"

namespace tessaly::cipher {

const XorSeed kOldPasswordSeed = {0x5A, 0xC3};
const XorSeed kOldDataSeed = {0x3C, 0xA5};

XorSeed OldSeedFor(CipherKind kind) { return kind == CipherKind::Password ? kOldPasswordSeed : kOldDataSeed; }

}  // namespace tessaly::cipher
