// Text escaping of the markup exports (HTML, XML, JSON) and the Base64 encoding of blobs.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// LF "&car;", CR "&ret;", '"' "&quot;", '&' "&amp;", '\'' "&apos;", '<' "&lt;", '>' "&gt;",
// '|' "&brvbar;", and the ANSI bytes 153 "&trade;", 169 "&copy;", 176 "&deg;", 182 "&para;".
std::string EscapeMarkup(std::string_view text);

// Standard Base64 (RFC 4648 alphabet), padded with '='.
std::string Base64Encode(std::string_view bytes);

// XML 1.0 allows no control character but TAB, LF and CR, and a windows-1252 decoder
// rejects the five bytes that code page leaves unassigned: each of them becomes '?'.
std::string XmlSafeText(std::string_view ansi);

// Control characters other than TAB, LF and CR as HTML character references ("&#1;").
std::string HtmlControlReferences(std::string_view text);

}  // namespace tessaly
