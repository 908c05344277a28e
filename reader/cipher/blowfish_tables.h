// Blowfish's initial P-array and S-boxes, defined in the generated blowfish_tables.cpp.
#pragma once

#include <array>
#include <cstdint>

namespace tessaly::cipher::detail {

using BlowfishPArray = std::array<std::uint32_t, 18>;
using BlowfishSBoxes = std::array<std::array<std::uint32_t, 256>, 4>;

extern const BlowfishPArray kInitialP;
extern const BlowfishSBoxes kInitialS;

}  // namespace tessaly::cipher::detail
