/*
 * Tells whether a byte string is well-formed XML, returning an empty string when it is and
 * otherwise the first error with its offset. XmlWellFormednessError first turns the bytes into
 * UTF-8: UTF-16LE or UTF-8 by byte order mark, or by the encoding the declaration names
 * (windows-1252 or cp437). Checker then checks every character and parses the text once by
 * recursive descent: declaration, comments and processing instructions, an optional DOCTYPE with
 * entity declarations, one root element, and what may follow it. One cursor and one error string
 * are shared by all its methods; after the first Fail, later failures are ignored and every loop
 * stops. Offsets count bytes of the converted UTF-8 text, not of the input.
 */
#include "tests/xml_wellformed.h"

#include <cctype>
#include <set>
#include <string_view>

#include "export/code_page_output.h"
#include "model/code_page.h"

namespace tessaly::testing {

namespace {

class Checker {
 public:
  explicit Checker(std::string text) : text_(std::move(text)) {}

  // Each step runs only while no error is set; after the root element only whitespace, comments
  // and processing instructions may remain.
  std::string Run() {
    if (!ValidCharacters()) return error_;
    // The declaration is recognised only at byte 0, and only its closing "?>" is looked for; its
    // contents are not checked.
    if (Starts("<?xml ")) SkipPast("?>", "XML declaration");
    Misc();
    if (error_.empty() && Starts("<!DOCTYPE")) Doctype();
    Misc();
    if (error_.empty()) {
      if (!Starts("<"))
        Fail("no root element");
      else
        Element();
    }
    Misc();
    if (error_.empty() && at_ != text_.size()) Fail("content after the root element");
    return error_;
  }

 private:
  // Near the end of the text the compared part is shorter than s, so the result is false rather
  // than a read past the end.
  bool Starts(std::string_view s) const { return text_.compare(at_, s.size(), s) == 0; }
  void Fail(const std::string& what) {
    // Only the first failure is kept, with the cursor position at the time of the failure.
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
  }
  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
      ++at_;
  }
  // When the terminator is missing, the cursor stays where it was and the error is set.
  void SkipPast(std::string_view end, const char* what) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string::npos) return Fail(std::string("unterminated ") + what);
    at_ = found + end.size();
  }

  bool ValidCharacters() {
    for (std::size_t i = 0; i < text_.size();) {
      const auto c = static_cast<unsigned char>(text_[i]);
      if (c < 0x80) {
        // The comma expressions move the cursor to the bad byte so that Fail reports its offset,
        // then return false.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return at_ = i, Fail("control character"), false;
        ++i;
        continue;
      }
      // The lead byte gives the sequence length. Continuation bytes 0x80 to 0xBF and the overlong
      // leads 0xC0 and 0xC1 get 0 and are rejected, as is a sequence cut off by the end of the
      // text.
      const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      if (length == 0 || i + static_cast<std::size_t>(length) > text_.size())
        return at_ = i, Fail("invalid UTF-8"), false;
      // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
      // four. For C3 A9, (0x03 << 6) | 0x29 gives U+00E9.
      char32_t cp = c & (0x7F >> length);
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text_[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return at_ = i, Fail("invalid UTF-8"), false;
        cp = cp << 6 | (next & 0x3F);
      }
      // Surrogates, U+FFFE, U+FFFF and anything above U+10FFFF are not XML characters.
      if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF || cp > 0x10FFFF)
        return at_ = i, Fail("character not allowed in XML"), false;
      i += static_cast<std::size_t>(length);
    }
    return true;
  }

  // A name starts with an ASCII letter, '_', ':' or any non-ASCII byte, and may then also contain
  // digits, '-' and '.'. An empty name fails, but its empty text is still returned to the caller.
  std::string Name() {
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      const bool first = at_ == start;
      if (std::isalpha(c) || c == '_' || c == ':' || c >= 0x80 || (!first && (std::isdigit(c) || c == '-' || c == '.')))
        ++at_;
      else
        break;
    }
    if (at_ == start) Fail("name expected");
    return text_.substr(start, at_ - start);
  }

  void Misc() {
    while (error_.empty()) {
      SkipSpace();
      if (Starts("<!--"))
        Comment();
      else if (Starts("<?"))
        SkipPast("?>", "processing instruction");
      else
        return;
    }
  }

  // Rejects "--" inside the body, and a body ending in '-' such as in "--->".
  void Comment() {
    at_ += 4;
    const std::size_t end = text_.find("-->", at_);
    if (end == std::string::npos) return Fail("unterminated comment");
    if (text_.substr(at_, end - at_).find("--") != std::string::npos || (end > at_ && text_[end - 1] == '-'))
      return Fail("\"--\" inside a comment");
    at_ = end + 3;
  }

  // Skips "<!DOCTYPE" and the root name without comparing it with the root element. The internal
  // subset may hold only <!ENTITY name "value"> declarations, whose names are collected for
  // Reference. Anything else after the name fails the final '>' check.
  void Doctype() {
    at_ += 9;
    SkipSpace();
    Name();
    SkipSpace();
    if (Starts("[")) {
      ++at_;
      while (error_.empty()) {
        SkipSpace();
        if (Starts("]")) break;
        if (!Starts("<!ENTITY")) return Fail("only entity declarations are expected");
        at_ += 8;
        SkipSpace();
        entities_.insert(Name());
        SkipSpace();
        // A quote of 0 at the end of the text falls into the "entity value expected" failure.
        const char quote = at_ < text_.size() ? text_[at_] : 0;
        if (quote != '"' && quote != '\'') return Fail("entity value expected");
        const std::size_t end = text_.find(quote, at_ + 1);
        if (end == std::string::npos) return Fail("unterminated entity value");
        at_ = end + 1;
        SkipSpace();
        if (!Starts(">")) return Fail("'>' expected");
        ++at_;
      }
      // Steps over the ']' that ended the internal subset.
      ++at_;
      SkipSpace();
    }
    if (!Starts(">")) return Fail("'>' expected after DOCTYPE");
    ++at_;
  }

  void Reference() {
    ++at_;  // '&'
    const std::size_t end = text_.find(';', at_);
    // The reference name between '&' and ';' may have at most 32 characters.
    if (end == std::string::npos || end - at_ > 32) return Fail("unterminated reference");
    const std::string name = text_.substr(at_, end - at_);
    at_ = end + 1;
    // Character references need decimal digits, or lowercase 'x' followed by hex digits, and may
    // not name a control character other than tab, LF or CR.
    if (!name.empty() && name[0] == '#') {
      const bool hex = name.size() > 1 && name[1] == 'x';
      const std::string digits = name.substr(hex ? 2 : 1);
      if (digits.empty() ||
          digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return Fail("bad character reference");
      const unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
      if (cp < 0x20 && cp != 9 && cp != 10 && cp != 13) return Fail("reference to a character XML does not allow");
      return;
    }
    static const std::set<std::string> kPredefined = {"amp", "lt", "gt", "quot", "apos"};
    // A named reference must be one of the five predefined entities or one declared in the
    // DOCTYPE.
    if (kPredefined.count(name) == 0 && entities_.count(name) == 0) Fail("undeclared entity &" + name + ";");
  }

  // Stops before "/>" or ">" without consuming it, and leaves the cursor there for Element. A
  // repeated attribute name fails. In values, '<' is rejected and references are checked.
  void Attributes() {
    std::set<std::string> names;
    while (error_.empty()) {
      SkipSpace();
      if (Starts("/>") || Starts(">")) return;
      const std::string name = Name();
      if (!names.insert(name).second) return Fail("attribute " + name + " twice");
      SkipSpace();
      if (!Starts("=")) return Fail("'=' expected");
      ++at_;
      SkipSpace();
      const char quote = at_ < text_.size() ? text_[at_] : 0;
      if (quote != '"' && quote != '\'') return Fail("attribute value expected");
      ++at_;
      while (error_.empty() && at_ < text_.size() && text_[at_] != quote) {
        if (text_[at_] == '<') return Fail("'<' in an attribute value");
        if (text_[at_] == '&')
          Reference();
        else
          ++at_;
      }
      if (at_ >= text_.size()) return Fail("unterminated attribute value");
      ++at_;
    }
  }

  // Entered with the cursor on '<'. Content returns on "</" and the end tag name must then equal
  // the start tag's.
  void Element() {
    ++at_;
    const std::string name = Name();
    Attributes();
    if (!error_.empty()) return;
    if (Starts("/>")) {
      at_ += 2;
      return;
    }
    // Attributes left the cursor on the '>' that ends the start tag.
    ++at_;  // '>'
    Content();
    if (!error_.empty()) return;
    at_ += 2;  // "</"
    if (Name() != name) return Fail("end tag does not match <" + name + ">");
    SkipSpace();
    if (!Starts(">")) return Fail("'>' expected");
    ++at_;
  }

  // Character data is skipped one byte at a time; CDATA sections, comments, processing
  // instructions, child elements and references are handed to their own parsers.
  void Content() {
    while (error_.empty()) {
      if (at_ >= text_.size()) return Fail("unexpected end inside an element");
      if (Starts("</")) return;
      if (Starts("<![CDATA[")) {
        at_ += 9;
        SkipPast("]]>", "CDATA section");
      } else if (Starts("<!--")) {
        Comment();
      } else if (Starts("<?")) {
        SkipPast("?>", "processing instruction");
      } else if (Starts("<")) {
        Element();
      } else if (Starts("&")) {
        Reference();
      } else if (Starts("]]>")) {
        Fail("\"]]>\" in character data");
      } else {
        ++at_;
      }
    }
  }

  std::string text_;
  std::size_t at_ = 0;
  std::string error_;
  std::set<std::string> entities_;
};

// Takes the first encoding="..." that comes before the first "?>", and gives "UTF-8" when there is
// none. When "?>" is missing, any encoding=" in the text counts. The name is compared with exact
// case.
std::string DeclaredEncoding(const std::string& bytes) {
  const std::size_t end = bytes.find("?>");
  const std::size_t at = bytes.find("encoding=\"");
  if (at == std::string::npos || at > end) return "UTF-8";
  return bytes.substr(at + 10, bytes.find('"', at + 10) - at - 10);
}

}  // namespace

std::string XmlWellFormednessError(const std::string& bytes) {
  std::string text;
  // The size check counts the two-byte mark, which is even, so an odd size means the UTF-16 text
  // is cut.
  if (bytes.rfind("\xFF\xFE", 0) == 0) {
    if (bytes.size() % 2 != 0) return "odd number of bytes in UTF-16";
    text = ConvertCharset(std::string_view(bytes).substr(2), "UTF-16LE", "UTF-8");
  } else if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    text = bytes.substr(3);
  } else {
    const std::string encoding = DeclaredEncoding(bytes);
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in windows-1252, so they are rejected
    // before conversion.
    if (encoding == "windows-1252") {
      for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) return "byte windows-1252 leaves unassigned";
      }
      text = AnsiToUtf8(bytes);
    } else if (encoding == "cp437") {
      text = ConvertCharset(bytes, kOemCharset, "UTF-8");
    } else {
      // Any other declared encoding is checked as UTF-8 without conversion.
      text = bytes;
    }
  }
  return Checker(std::move(text)).Run();
}

}  // namespace tessaly::testing
