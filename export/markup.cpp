/*
 * Rewrites text byte by byte for the markup exports: each function takes a view and returns a new
 * string. EscapeMarkup looks each byte up in Replacement's entity table. XmlSafeText and
 * HtmlControlReferences both spare the bytes IsLineOrTab accepts, so TAB, LF and CR pass through
 * them unchanged. Base64Encode shares nothing with the others.
 */
#include "export/markup.h"

namespace tessaly {

namespace {

// A nullptr result means the byte has no entity, and EscapeMarkup copies it as it is.
const char* Replacement(unsigned char c) {
  switch (c) {
    case 10: return "&car;";
    case 13: return "&ret;";
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '|': return "&brvbar;";
    case 153: return "&trade;";
    case 169: return "&copy;";
    case 176: return "&deg;";
    case 182: return "&para;";
    default: return nullptr;
  }
}

bool IsLineOrTab(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }

bool IsUnassignedAnsi(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

}  // namespace

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const char* replacement = Replacement(static_cast<unsigned char>(c));
    if (replacement != nullptr)
      out += replacement;
    else
      out += c;
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes; 4 input bytes reserve (4 + 2) / 3 * 4 =
  // 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // The test is i + 3 <= size, so an input shorter than three bytes skips the loop instead of
  // computing an unsigned size - 3 that wraps.
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    // With one byte left, the third character is '=' as well, so 4 bytes encode as 4 + 4
    // characters ending in "==".
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string XmlSafeText(std::string_view ansi, ExportCodePage codePage) {
  const bool unicode =
      codePage == ExportCodePage::Utf8 || codePage == ExportCodePage::Utf8Bom || codePage == ExportCodePage::Utf16LE;
  // Edits a copy in place, so the output always has exactly the input's length.
  std::string out(ansi);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && !IsLineOrTab(byte)) || (!unicode && IsUnassignedAnsi(byte))) c = '?';
  }
  return out;
}

std::string HtmlControlReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The reference is decimal: byte 27 becomes "&#27;".
    if (byte < 0x20 && !IsLineOrTab(byte))
      out += "&#" + std::to_string(byte) + ";";
    else
      out += c;
  }
  return out;
}

}  // namespace tessaly
