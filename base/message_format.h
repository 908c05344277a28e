// Filling the placeholders of the fixed message texts.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tessaly {

// The pattern with each "%s" or "%d" replaced by the next argument, left to right. A value
// that itself holds a placeholder is left alone; placeholders without an argument stay.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace tessaly
