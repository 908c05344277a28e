/*
 * Converts between the texts the Options dialog shows and the characters or line breaks they stand
 * for. Each Choice function reverses its Of partner for the values that partner returns, and any
 * unrecognised text passes through unchanged.
 */
#include "config/option_choices.h"

namespace tessaly {

namespace {
constexpr const char* kTabChoice = "{tab}";
constexpr const char* kCrLfChoice = "<cr/lf>";
constexpr const char* kCrChoice = "<cr>";
constexpr const char* kLfChoice = "<lf>";
}  // namespace

char CharacterOfChoice(const std::string& text) {
  if (text == kTabChoice) return '\t';
  // A longer text keeps only its first character, so "ab" gives 'a', which shows again as "a".
  return text.empty() ? '\0' : text.front();
}

std::string ChoiceOfCharacter(char character) {
  if (character == '\t') return kTabChoice;
  return character == '\0' ? std::string() : std::string(1, character);
}

std::string LineBreakOfChoice(const std::string& text) {
  if (text == kCrLfChoice) return "\r\n";
  if (text == kCrChoice) return "\r";
  if (text == kLfChoice) return "\n";
  // Any other text, e.g. "|", becomes the replacement as typed.
  return text;
}

std::string ChoiceOfLineBreak(const std::string& replacement) {
  if (replacement == "\r\n") return kCrLfChoice;
  if (replacement == "\r") return kCrChoice;
  if (replacement == "\n") return kLfChoice;
  return replacement;
}

}  // namespace tessaly
