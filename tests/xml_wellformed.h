// A small XML 1.0 well-formedness check for the export tests: declaration, comments,
// processing instructions, an internal DOCTYPE subset with general entities, elements,
// attributes, references, CDATA, and the characters XML allows.
#pragma once

#include <string>

namespace tessaly::testing {

// Takes the file's bytes (byte-order mark and encoding as declared: UTF-8, UTF-16 with its
// mark, windows-1252 or cp437). Returns an empty string for a well-formed document,
// otherwise what is wrong and where.
std::string XmlWellFormednessError(const std::string& bytes);

}  // namespace tessaly::testing
