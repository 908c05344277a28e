// The Options dialog's texts for characters and line breaks.
#include "config/option_choices.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Each case maps a dialog text to the character it chooses. "{tab}" names the tab, a longer text
// such as ";x" gives only its first character, and the empty text gives the zero character.
TEST(OptionChoicesTest, Characters) {
  const struct {
    std::string text;
    char character;
  } cases[] = {{"{tab}", '\t'}, {",", ','}, {";x", ';'}, {"", '\0'}, {" ", ' '}, {"\"", '"'}};
  for (const auto& c : cases) EXPECT_EQ(CharacterOfChoice(c.text), c.character) << c.text;
  EXPECT_EQ(ChoiceOfCharacter('\t'), "{tab}");
  EXPECT_EQ(ChoiceOfCharacter('\0'), "");
  EXPECT_EQ(ChoiceOfCharacter('|'), "|");
}

// Each case is checked in both directions, so a text and its replacement must convert into each
// other. A text that is not one of the three break tokens, such as " | ", passes through unchanged
// both ways.
TEST(OptionChoicesTest, LineBreaks) {
  const struct {
    std::string text;
    std::string replacement;
  } cases[] = {{"<cr/lf>", "\r\n"}, {"<cr>", "\r"}, {"<lf>", "\n"}, {" | ", " | "}, {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(LineBreakOfChoice(c.text), c.replacement) << c.text;
    EXPECT_EQ(ChoiceOfLineBreak(c.replacement), c.text) << c.text;
  }
}

}  // namespace
}  // namespace tessaly
