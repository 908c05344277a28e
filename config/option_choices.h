// The texts the Options dialog shows for settings that are single characters or line
// breaks, and the values they stand for.
#pragma once

#include <string>

namespace tessaly {

// A delimiter or qualifier: "{tab}" is TAB, any other text its first character, an empty
// text 0 (none).
char CharacterOfChoice(const std::string& text);
std::string ChoiceOfCharacter(char character);

// The CR LF replacement: "<cr/lf>", "<cr>" and "<lf>" are the line breaks, any other text
// stands for itself.
std::string LineBreakOfChoice(const std::string& text);
std::string ChoiceOfLineBreak(const std::string& replacement);

}  // namespace tessaly
