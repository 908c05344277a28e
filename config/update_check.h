// The online check for a newer version: fetches the version document over HTTP(S) with the
// system's proxy settings and compares its <Program_Version> with the running version.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tessaly {

// The version document cannot be fetched ("Cannot open URL <address>", with the reason).
class UpdateCheckError : public Error {
 public:
  using Error::Error;
};

struct ProxyCredentials {
  std::string user;
  std::string password;
};

struct UpdateCheckOptions {
  std::string address;
  std::chrono::milliseconds timeout{15000};
  // Asked when the proxy answers 407; nothing stops the check.
  std::function<std::optional<ProxyCredentials>()> askProxyCredentials;
};

// "v" and the text after the first "<Program_Version>", at most 10 characters, cut before
// the first "<" (or CR); "<unknown>" when the element is missing or empty.
std::string AvailableVersion(std::string_view document);
// "v" and the running version number: "0.1.0" gives "v0.1.0".
std::string RunningVersion(std::string_view version);
// Whether `available` names a later version than `running`, comparing the dotted numbers
// as numbers ("v0.10" is later than "v0.9"); "<unknown>" is never later.
bool IsNewerVersion(std::string_view available, std::string_view running);
// The message the user sees for the two versions.
std::string UpdateMessage(std::string_view available, std::string_view runningVersionText);

// Fetches the version document and returns the message to show: the newer version, the
// latest-version notice, or "Remote file with version information is not found." for
// 404. Throws UpdateCheckError when the document cannot be fetched; never throws for a
// cancelled proxy log-on (the check just stops, with an empty message).
std::string CheckForUpdates(const UpdateCheckOptions& options, std::string_view runningVersionText);

}  // namespace tessaly
