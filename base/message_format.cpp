/*
 * Copies the pattern character by character, splicing the next argument in at each %s or %d; once
 * arguments run out, placeholders and a trailing lone % stay as text.
 */
#include "base/message_format.h"

namespace tessaly {

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string text;
  auto next = arguments.begin();
  std::size_t at = 0;
  while (at < pattern.size()) {
    const bool placeholder =
        pattern[at] == '%' && at + 1 < pattern.size() && (pattern[at + 1] == 's' || pattern[at + 1] == 'd');
    if (placeholder && next != arguments.end()) {
      text += *next++;
      at += 2;
    } else {
      text += pattern[at++];
    }
  }
  return text;
}

}  // namespace tessaly
