// Text escaping of the markup exports (HTML, XML, JSON) and the Base64 encoding of blobs.
#pragma once

#include <string>
#include <string_view>

#include "model/settings.h"

namespace tessaly {

// LF "&car;", CR "&ret;", '"' "&quot;", '&' "&amp;", '\'' "&apos;", '<' "&lt;", '>' "&gt;",
// '|' "&brvbar;", and the ANSI bytes 153 "&trade;", 169 "&copy;", 176 "&deg;", 182 "&para;".
std::string EscapeMarkup(std::string_view text);

// Standard Base64 (RFC 4648 alphabet), padded with '='.
std::string Base64Encode(std::string_view bytes);

// XML 1.0 allows no control character but TAB, LF and CR: each of them becomes '?'. So do
// the five bytes Windows-1252 leaves unassigned in a file declared as windows-1252, whose
// decoders reject them; UTF-8 and UTF-16 files hold them as U+0081 ... U+009D.
std::string XmlSafeText(std::string_view ansi, ExportCodePage codePage);

// Control characters other than TAB, LF and CR as HTML character references ("&#1;").
std::string HtmlControlReferences(std::string_view text);

}  // namespace tessaly
