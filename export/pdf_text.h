// Text in the PDF listing: the standard Type 1 fonts, their WinAnsi encoding and widths,
// and cell texts wrapped into lines that fit their column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

enum class PdfFontFamily { Helvetica, Courier, Times };

// The standard font for a screen font name: Arial and MS Sans Serif are Helvetica, Courier
// fonts Courier, Times fonts Times; any other (symbol fonts too, which cannot show table
// text) Helvetica.
PdfFontFamily PdfFontFamilyOf(std::string_view screenFont);
// "Helvetica", "Helvetica-Bold", "Courier-Bold", "Times-Roman", ...
std::string PdfBaseFont(PdfFontFamily family, bool bold);

// An ANSI text as the WinAnsi font shows it: the bytes Windows-1252 leaves undefined and
// control characters become "?", tabs a blank. Line breaks are handled by PdfCellLines.
std::string PdfShownText(std::string_view ansi);
// "\", "(" and ")" escaped for a literal string.
std::string PdfEscaped(std::string_view text);

// Width of one character in points at the font size; never less than the glyph's width.
double PdfCharWidth(PdfFontFamily family, bool bold, unsigned char c, double size);

struct PdfTextStyle {
  PdfFontFamily family = PdfFontFamily::Helvetica;
  bool bold = false;
  double size = 8;
};

// The lines a cell shows in a column `width` points wide (2 points of space each side):
// its own line breaks, then breaks at blanks (or inside a word longer than the column);
// at most maxLines lines, the last one ending in "..." when the text goes on.
std::vector<std::string> PdfCellLines(std::string_view ansi, double width, const PdfTextStyle& style,
                                      std::size_t maxLines);

}  // namespace tessaly
