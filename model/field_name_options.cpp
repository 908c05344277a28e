/*
 * Rewrites a field name according to the settings: first its case, then, if enabled, the
 * characters outside a kept set. Case changes and the kept set work on single Windows-1252 bytes.
 */
#include "model/field_name_options.h"

#include <algorithm>

namespace tessaly {

namespace {

constexpr unsigned char kMultiplication = 215;  // "×": no letter, no partner
constexpr unsigned char kDivision = 247;        // "÷"

char ToUpper(char c) {
  const auto code = static_cast<unsigned char>(c);
  const bool lowerAscii = code >= 'a' && code <= 'z';
  // Lower-case letters 224 to 254 move down 32 to 192 to 222, except "÷"; 255 "ÿ" is left alone.
  const bool lowerLatin = code >= 224 && code <= 254 && code != kDivision;
  return lowerAscii || lowerLatin ? static_cast<char>(code - 32) : c;
}

char ToLower(char c) {
  const auto code = static_cast<unsigned char>(c);
  const bool upperAscii = code >= 'A' && code <= 'Z';
  const bool upperLatin = code >= 192 && code <= 222 && code != kMultiplication;
  return upperAscii || upperLatin ? static_cast<char>(code + 32) : c;
}

bool KeptInNames(char c) {
  const auto code = static_cast<unsigned char>(c);
  // Every byte from 192 up is kept, "×" and "÷" included.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || code >= 192;
}

void ApplyCase(std::string& name, std::int32_t fieldNameCase) {
  switch (fieldNameCase) {
    case 1: std::transform(name.begin(), name.end(), name.begin(), ToUpper); break;
    case 2: std::transform(name.begin(), name.end(), name.begin(), ToLower); break;
    case 3:
      for (std::size_t i = 0; i < name.size(); ++i) {
        // "first name" becomes "First Name"; only a blank starts a new word, not "_".
        name[i] = i == 0 || name[i - 1] == ' ' ? ToUpper(name[i]) : ToLower(name[i]);
      }
      break;
    default: break;
  }
}

void ReplaceOtherCharacters(std::string& name, char replacement) {
  // With a NUL replacement, the characters are deleted and the name becomes shorter.
  if (replacement == '\0') {
    std::erase_if(name, [](char c) { return !KeptInNames(c); });
    return;
  }
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !KeptInNames(c); }, replacement);
}

}  // namespace

std::string ApplyFieldNameOptions(std::string name, const Settings& settings) {
  ApplyCase(name, settings.fieldNameCase);
  if (settings.toConvertSysChars) ReplaceOtherCharacters(name, settings.convertSysCharsTo);
  return name;
}

}  // namespace tessaly
