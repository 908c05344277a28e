// Field and variable names that formats with short names require: cut to a length and made
// unique by a number at their end.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

namespace tessaly {

class UniqueNames {
 public:
  // Names at most maxLength characters; compared ignoring letter case when caseless.
  UniqueNames(std::size_t maxLength, bool caseless) : maxLength_(maxLength), caseless_(caseless) {}

  // The name cut to the length; when an earlier name has it, its trailing digits are
  // taken as a number (0 when there are none) and replaced by that number + 1, the rest
  // cut so that both fit, until the name is free. The result is remembered as taken.
  std::string Take(const std::string& name);

 private:
  std::string Key(const std::string& name) const;

  std::size_t maxLength_;
  bool caseless_;
  std::unordered_set<std::string> taken_;
};

}  // namespace tessaly
