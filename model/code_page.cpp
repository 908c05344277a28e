#include "model/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace tessaly {

namespace {

// One iconv descriptor, closed on every path.
class Converter {
 public:
  // Transliteration writes characters the target lacks as their nearest equivalent or "?".
  Converter(const char* from, const char* to) : handle_(iconv_open((std::string(to) + "//TRANSLIT").c_str(), from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("No conversion from ") + from + " to " + to + " is available.");
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::string ConvertCharset(std::string_view text, const char* from, const char* to) {
  if (text.empty()) return {};
  Converter converter(from, to);
  std::string out;
  out.resize(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter.Handle(), &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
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
    ++in;
    --inLeft;
  }
  out.resize(static_cast<std::size_t>(outPtr - out.data()));
  return out;
}

}  // namespace tessaly
