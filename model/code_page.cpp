/*
 * Converts text between Windows-1252, other iconv charsets and UTF-8. Windows-1252 is decoded
 * through its own table. It is encoded by iconv, but the five unassigned bytes are cut out of the
 * UTF-8 first and written directly. Every other pair of charsets goes through Iconv, which opens
 * one descriptor per call and grows its output buffer as needed. IsValidUtf8 stands apart and
 * checks text without converting it.
 */
#include "model/code_page.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tessaly {

namespace {

// Windows-1252 bytes 80 to 9F; the five unassigned ones keep their value.
constexpr std::array<char16_t, 32> kAnsiHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// These are the five table entries that equal their own byte value.
bool IsUnassignedAnsi(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// ASCII bytes are the same in Windows-1252 and UTF-8, so such text is returned as it is.
bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Charset names match without regard to case, so "utf-8" is UTF-8, but "UTF_8" is not.
bool SameCharset(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
bool IsUtf8Charset(const char* name) { return SameCharset(name, "UTF-8") || SameCharset(name, "UTF8"); }

// This writes only one to three bytes. That is enough for the Windows-1252 table, whose highest
// code point is U+2122. For example, U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One iconv descriptor, closed on every path.
class Converter {
 public:
  // Transliteration writes characters the target lacks as their nearest equivalent or "?".
  Converter(const char* from, const char* to) : handle_(iconv_open((std::string(to) + "//TRANSLIT").c_str(), from)) {
    // iconv_open signals failure with (iconv_t)-1. The throw leaves no descriptor open, because
    // the destructor never runs for a failed construction.
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("No conversion from ") + from + " to " + to + " is available.");
  }
  ~Converter() { iconv_close(handle_); }
  // Copying is deleted so that the descriptor is closed exactly once.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};

std::string Iconv(std::string_view text, const char* from, const char* to) {
  if (text.empty()) return {};
  Converter converter(from, to);
  std::string out;
  // The buffer starts at four bytes per input byte plus 16; E2BIG doubles it.
  out.resize(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    // Any result other than -1 means all input was converted.
    if (iconv(converter.Handle(), &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      // The written length is saved before the resize, because the resize may move the buffer.
      const std::size_t used = static_cast<std::size_t>(outPtr - out.data());
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // An invalid input byte: write "?" and go on after it.
    if (outLeft == 0) continue;
    *outPtr++ = '?';
    --outLeft;
    // Exactly one input byte is skipped, and iconv resumes at the next.
    ++in;
    --inLeft;
  }
  // The buffer is trimmed to the bytes actually written.
  out.resize(static_cast<std::size_t>(outPtr - out.data()));
  return out;
}

}  // namespace

char32_t AnsiCodePoint(unsigned char byte) {
  // Bytes 80 to 9F go through the table: 0x80 gives U+20AC. Every other byte is its own code
  // point: 0xE9 gives U+00E9.
  if (byte >= 0x80 && byte <= 0x9F) return kAnsiHighControls[byte - 0x80];
  return byte;
}

std::string AnsiToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  // Two bytes per character is only a guess; table characters take three, and the string grows
  // past it.
  out.reserve(text.size() * 2);
  for (const char c : text) AppendUtf8(out, AnsiCodePoint(static_cast<unsigned char>(c)));
  return out;
}

// iconv's Windows-1252 knows nothing of the five unassigned bytes: their code points are
// taken out and written as those bytes, the runs between them go through iconv.
std::string Utf8ToAnsi(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  std::size_t from = 0;
  std::size_t at = 0;
  // U+0081 to U+009D are encoded as C2 81 to C2 9D, so only C2 pairs need checking. For example,
  // "a" C2 81 "b" becomes Iconv("a"), byte 81, Iconv("b").
  while ((at = text.find('\xC2', at)) != std::string_view::npos) {
    if (at + 1 < text.size() && IsUnassignedAnsi(static_cast<unsigned char>(text[at + 1]))) {
      out += Iconv(text.substr(from, at - from), "UTF-8", kAnsiCharset);
      out += text[at + 1];
      from = at + 2;
      at = from;
    } else {
      // A C2 followed by any other byte stays in the run for iconv.
      ++at;
    }
  }
  return out + Iconv(text.substr(from), "UTF-8", kAnsiCharset);
}

std::string ConvertCharset(std::string_view text, const char* from, const char* to) {
  if (text.empty()) return {};
  // Charset names match without regard to case. Every path with ANSI on either side uses
  // AnsiToUtf8 or Utf8ToAnsi, so the unassigned bytes survive.
  const bool fromAnsi = SameCharset(from, kAnsiCharset);
  const bool toAnsi = SameCharset(to, kAnsiCharset);
  if (fromAnsi && toAnsi) return std::string(text);
  if (fromAnsi) {
    const std::string utf8 = AnsiToUtf8(text);
    return IsUtf8Charset(to) ? utf8 : Iconv(utf8, "UTF-8", to);
  }
  // Other charsets reach ANSI through UTF-8. OEM to ANSI, for example, runs CP437 through iconv
  // and then Utf8ToAnsi.
  if (toAnsi) return Utf8ToAnsi(IsUtf8Charset(from) ? std::string(text) : Iconv(text, from, "UTF-8"));
  return Iconv(text, from, to);
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t cp = lead;
    // The lead byte gives the sequence length and its payload bits. Leads 80 to C1 fall to the
    // false branch.
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0x80)
      return false;
    // Leads F5 to FF pass the E0 branch and are rejected here, as is a sequence cut off by the end
    // of the text.
    if (lead > 0xF4 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits to the code point.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

}  // namespace tessaly
