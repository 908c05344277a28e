// English names of the Windows primary language numbers that tables store as their locale.
#pragma once

#include <string>

namespace tessaly {

// "German" for 7; empty when the number names no language.
std::string EnglishLanguageName(int languageNumber);

}  // namespace tessaly
