// The base of every error the program reports to its user. An error carries only its
// message text; callers catch Error to report it and let anything else be a fault.
#pragma once

#include <stdexcept>

namespace tessaly {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tessaly
