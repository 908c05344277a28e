/*
 * Fetches the version document with libcurl, takes the version text from its <Program_Version>
 * element, and builds the message shown to the user. CheckForUpdates drives the check. Fetch runs
 * one request and is repeated with the credentials the caller's callback returns after each 407
 * answer. AvailableVersion, IsNewerVersion and UpdateMessage then turn the body into text. Each
 * Fetch owns its own curl handle, released by CurlHandle on every exit path, including throws.
 */
#include "config/update_check.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <vector>

#include "base/message_format.h"
#include "model/settings.h"

namespace tessaly {

namespace {

constexpr std::string_view kVersionTag = "<Program_Version>";
// The most characters taken from either the document or the running version text.
constexpr std::size_t kVersionLength = 10;
constexpr long kHttpNotFound = 404;
constexpr long kHttpProxyAuthenticationRequired = 407;

// The dotted numbers of a version text ("v1.2.10" gives 1, 2, 10); stops at the first
// character that is neither digit nor dot.
std::vector<long> VersionNumbers(std::string_view version) {
  std::vector<long> numbers;
  // A leading "v" is dropped so "v1.2" and "1.2" read alike; both version helpers add one.
  if (!version.empty() && (version.front() == 'v' || version.front() == 'V')) version.remove_prefix(1);
  long number = 0;
  bool inNumber = false;
  for (const char c : version) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number = number * 10 + (c - '0');
      inNumber = true;
    } else if (c == '.' && inNumber) {
      numbers.push_back(number);
      number = 0;
      inNumber = false;
    } else {
      break;
    }
  }
  if (inNumber) numbers.push_back(number);
  return numbers;
}

// libcurl write callback. Returning the full size*count, even when the block was cut at a NUL,
// tells libcurl the block was taken; a smaller count would abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
  std::string& body = *static_cast<std::string*>(target);
  const std::string_view block(data, size * count);
  // A block counts up to its first NUL byte, as the document is text.
  body.append(block.substr(0, block.find('\0')));
  return size * count;
}

struct CurlHandle {
  CURL* handle = curl_easy_init();
  ~CurlHandle() {
    if (handle != nullptr) curl_easy_cleanup(handle);
  }
};

struct Response {
  long status = 0;
  std::string body;
};

Response Fetch(const UpdateCheckOptions& options, const std::optional<ProxyCredentials>& proxy) {
  CurlHandle curl;
  // curl_easy_init can return null; the destructor already skips cleanup in that case.
  if (curl.handle == nullptr) throw UpdateCheckError("Unable to initialize the network library");
  Response response;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.handle, CURLOPT_URL, options.address.c_str());
  curl_easy_setopt(curl.handle, CURLOPT_USERAGENT, kApplicationTitle);
  curl_easy_setopt(curl.handle, CURLOPT_FOLLOWLOCATION, 1L);
  // Stops libcurl from using signals for its timeout, which matters when other threads run.
  curl_easy_setopt(curl.handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(curl.handle, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl.handle, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(curl.handle, CURLOPT_ERRORBUFFER, error);
  // Only http and https URLs are accepted for the transfer.
  curl_easy_setopt(curl.handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Bypass caches on the way, as the document changes with every release.
  struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  // The header list must outlive curl_easy_perform; the unique_ptr frees it on return or throw.
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, curl_slist_free_all);
  curl_easy_setopt(curl.handle, CURLOPT_HTTPHEADER, headerList.get());
  if (proxy) {
    curl_easy_setopt(curl.handle, CURLOPT_PROXYUSERNAME, proxy->user.c_str());
    curl_easy_setopt(curl.handle, CURLOPT_PROXYPASSWORD, proxy->password.c_str());
  }
  const CURLcode result = curl_easy_perform(curl.handle);
  // The status is read even after a failure; it stays 0 when no response arrived.
  curl_easy_getinfo(curl.handle, CURLINFO_RESPONSE_CODE, &response.status);
  // A 407 is returned rather than thrown, so CheckForUpdates can ask for proxy credentials.
  if (result != CURLE_OK && response.status != kHttpProxyAuthenticationRequired) {
    // libcurl's error buffer holds the more detailed reason when it filled it.
    const std::string reason = error[0] != '\0' ? error : curl_easy_strerror(result);
    throw UpdateCheckError(FormatMessage("Cannot open URL %s", {options.address}) + ": " + reason + ".");
  }
  return response;
}

}  // namespace

std::string AvailableVersion(std::string_view document) {
  const auto tag = document.find(kVersionTag);
  // "<unknown>" yields no numbers in VersionNumbers, so IsNewerVersion reports it as not newer.
  if (tag == std::string_view::npos) return "<unknown>";
  std::string_view text = document.substr(tag + kVersionTag.size(), kVersionLength);
  // For "<Program_Version>1.4.2</Program_Version>" the 10 characters are "1.4.2</Pro", cut at "<"
  // to "1.4.2", giving "v1.4.2". With neither "<" nor CR, all 10 are kept.
  const auto end = text.find('<') != std::string_view::npos ? text.find('<') : text.find('\r');
  text = text.substr(0, end);
  if (text.empty()) return "<unknown>";
  return "v" + std::string(text);
}

std::string RunningVersion(std::string_view version) {
  // "0.1.0 beta" keeps "0.1.0"; text without a blank is kept whole, up to 10 characters.
  const std::string_view number = version.substr(0, version.find(' '));
  return "v" + std::string(number.substr(0, kVersionLength));
}

bool IsNewerVersion(std::string_view available, std::string_view running) {
  const std::vector<long> a = VersionNumbers(available);
  const std::vector<long> r = VersionNumbers(running);
  if (a.empty()) return false;
  // Vector comparison is element by element: [0,10] beats [0,9], and [1,2,0] beats [1,2], so
  // "v1.2.0" counts as newer than "v1.2".
  return a > r;
}

std::string UpdateMessage(std::string_view available, std::string_view runningVersionText) {
  const std::string running = RunningVersion(runningVersionText);
  const std::string current = FormatMessage("Your current version is %s", {running});
  if (IsNewerVersion(available, running)) {
    return current + "\r\n" + FormatMessage("The new available version is %s", {available}) +
           "\r\n\r\nPlease download the new version from the product's home page.";
  }
  return current + "\r\n\r\nYou use the latest version. Check for new version later.";
}

std::string CheckForUpdates(const UpdateCheckOptions& options, std::string_view runningVersionText) {
  std::optional<ProxyCredentials> proxy;
  Response response = Fetch(options, proxy);
  // Repeats while the proxy keeps asking. A missing callback, or one that returns nothing, ends
  // the check with an empty message.
  while (response.status == kHttpProxyAuthenticationRequired) {
    proxy = options.askProxyCredentials ? options.askProxyCredentials() : std::nullopt;
    if (!proxy) return {};
    response = Fetch(options, proxy);
  }
  // Other error statuses fall through; their body usually lacks the tag and gives "<unknown>".
  if (response.status == kHttpNotFound) return "Remote file with version information is not found.";
  return UpdateMessage(AvailableVersion(response.body), runningVersionText);
}

}  // namespace tessaly
