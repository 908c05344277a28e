/*
 * Lays cell text out for the PDF listing in the standard fonts. PdfCellLines measures a text with
 * a per-thread table of character widths and returns it whole when it fits on one line. Otherwise
 * Paragraphs splits it at line breaks, PdfShownText replaces the bytes the font cannot show, Wrap
 * breaks each paragraph by width, and the result is cut to maxLines, ending in "...". Every width
 * comes from PdfCharWidth: Courier is fixed-pitch, and every other family, Times included, is
 * measured with the Helvetica table.
 */
#include "export/pdf_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tessaly {

namespace {

// Helvetica's widths (thousandths of the size) of the characters 32 to 126.
constexpr std::array<std::uint16_t, 95> kHelvetica = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ to O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P to _
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // ` to o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // p to ~

// Bytes Windows-1252 leaves undefined; the WinAnsi fonts have no glyph for them.
bool Undefined(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Splits at CR LF, CR and LF.
std::vector<std::string_view> Paragraphs(std::string_view text) {
  // The piece after the last break is always added, so "a\r\nb\n" gives "a", "b" and "", and an
  // empty text gives one empty paragraph.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.push_back(text.substr(start, i - start));
    // CR LF counts as one break; without the skip the LF would end a second, empty paragraph.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  out.push_back(text.substr(start));
  return out;
}

// Greedy wrap: each line takes characters while their widths fit `available`, then goes back to
// just after the last blank, so the blank ends the line. In Helvetica 10 with 15 points, "ab cd"
// reaches 19.46 at "c", so the lines are "ab " and "cd".
void Wrap(const std::string& text, double available, const PdfTextStyle& style, std::vector<std::string>& lines) {
  std::size_t start = 0;
  for (;;) {
    double used = 0;
    std::size_t end = start;
    std::size_t lastBlank = std::string::npos;
    while (end < text.size()) {
      const double w = PdfCharWidth(style.family, style.bold, static_cast<unsigned char>(text[end]), style.size);
      // A line always gets its first character, even one wider than the column, so the loop always
      // moves on.
      if (used + w > available && end > start) break;
      if (text[end] == ' ') lastBlank = end;
      used += w;
      ++end;
    }
    // With no blank after the line's first character, the word is broken where the width ran out;
    // the last line keeps all it has.
    if (end < text.size() && lastBlank != std::string::npos && lastBlank > start) end = lastBlank + 1;
    lines.push_back(text.substr(start, end - start));
    if (end >= text.size()) break;
    start = end;
  }
}

}  // namespace

PdfFontFamily PdfFontFamilyOf(std::string_view screenFont) {
  const std::string name = Upper(screenFont);
  if (name.find("COURIER") != std::string::npos) return PdfFontFamily::Courier;
  if (name.find("TIMES") != std::string::npos) return PdfFontFamily::Times;
  return PdfFontFamily::Helvetica;
}

std::string PdfBaseFont(PdfFontFamily family, bool bold) {
  switch (family) {
    case PdfFontFamily::Courier: return bold ? "Courier-Bold" : "Courier";
    case PdfFontFamily::Times: return bold ? "Times-Bold" : "Times-Roman";
    case PdfFontFamily::Helvetica: break;
  }
  return bold ? "Helvetica-Bold" : "Helvetica";
}

std::string PdfShownText(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t')
      c = ' ';
    else if (byte < 0x20 || byte == 0x7F || Undefined(byte))
      c = '?';
  }
  return out;
}

std::string PdfEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += c;
  }
  return out;
}

double PdfCharWidth(PdfFontFamily family, bool bold, unsigned char c, double size) {
  if (family == PdfFontFamily::Courier) return 0.6 * size;
  // Beyond ASCII the widest glyph's width, so that no line runs into the next column.
  const double regular = (c >= 32 && c <= 126) ? kHelvetica[c - 32] : 1000.0;
  // Bold glyphs are up to a tenth wider, and narrow ones wider still.
  const double width = bold ? regular * 1.1 + 60 : regular;
  // Helvetica "A" at 8 points is 667 × 8 / 1000 = 5.34; bold, it is (667 × 1.1 + 60) × 8 / 1000 =
  // 6.35.
  return width * size / 1000.0;
}

std::vector<std::string> PdfCellLines(std::string_view ansi, double width, const PdfTextStyle& style,
                                      std::size_t maxLines) {
  // This leaves 2 points of space on each side of the cell; a column narrower than 4 points leaves
  // 0.
  const double available = std::max(width - 4, 0.0);
  // Most cells are one line that fits: measured with the widths of the style, kept from the
  // call before.
  static thread_local PdfTextStyle measured{PdfFontFamily::Helvetica, false, -1};
  static thread_local std::array<double, 256> widths{};
  // The table is refilled only when the style changes; the starting size of -1 matches no style,
  // so the first call in each thread fills it.
  if (measured.family != style.family || measured.bold != style.bold || measured.size != style.size) {
    for (int c = 0; c < 256; ++c)
      widths[static_cast<std::size_t>(c)] =
          PdfCharWidth(style.family, style.bold, static_cast<unsigned char>(c), style.size);
    measured = style;
  }
  double used = 0;
  bool oneLine = true;
  for (const char c : ansi) {
    used += widths[static_cast<unsigned char>(c)];
    // Any line break, or a running width past the space, sends the text to the full path.
    if (c == '\r' || c == '\n' || used > available) {
      oneLine = false;
      break;
    }
  }
  if (oneLine) return {PdfShownText(ansi)};
  std::vector<std::string> lines;
  for (const std::string_view paragraph : Paragraphs(ansi)) Wrap(PdfShownText(paragraph), available, style, lines);
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  // The last kept line is shortened until it and "..." fit. In Helvetica 10 with 20 points, "aaaa"
  // becomes "aa...", because 11.12 + 8.34 fits and a third "a" would not.
  if (maxLines > 0 && lines.size() > maxLines) {
    lines.resize(maxLines);
    std::string& last = lines.back();
    const double dots = 3 * PdfCharWidth(style.family, style.bold, '.', style.size);
    double kept = 0;
    std::size_t keep = 0;
    while (keep < last.size() &&
           kept + PdfCharWidth(style.family, style.bold, static_cast<unsigned char>(last[keep]), style.size) + dots <=
               available)
      kept += PdfCharWidth(style.family, style.bold, static_cast<unsigned char>(last[keep++]), style.size);
    last = last.substr(0, keep) + "...";
  }
  return lines;
}

}  // namespace tessaly
