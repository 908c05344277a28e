// The field-name options of the settings: the case of field names and the replacement of
// characters that other programs do not accept in names. Applied to the reader's field
// names after a load, so every view and export sees the same names.
#pragma once

#include <string>

#include "model/settings.h"

namespace tessaly {

// Names are 8-bit Windows-1252 text. Case changes touch the ASCII letters and the letter
// pairs 192-222 / 224-254 (without 215 "×" and 247 "÷"); "ß" and "ÿ" have no upper-case
// partner inside 192-255 and stay as they are, as do the letters below 192 (Š, Œ, Ž), whose
// partners are outside the range that names keep.
//
// FieldNameCase 1 upper, 2 lower, 3 capitalised (the first character and every one after a
// blank upper case, all others lower case), anything else unchanged. Then, with
// ToConvertSysChars, each character other than 0-9, A-Z, a-z, "_" and 192-255 becomes
// ConvertSysCharsTo, or is deleted when that is NUL.
std::string ApplyFieldNameOptions(std::string name, const Settings& settings);

}  // namespace tessaly
