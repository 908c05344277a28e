// The update check: reading the version document, comparing versions, and fetching it from
// a local server (a newer version, the same one, a missing file, a timeout, a proxy that
// asks for credentials).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/update_check.h"

namespace tessaly {
namespace {

// The text of Program_Version gets a "v" prefix and is cut at ten characters (12345678901234 gives
// v1234567890). It also ends at a line break when there is no closing tag. A missing or empty
// element gives "<unknown>".
TEST(UpdateCheck, TheVersionDocumentAndTheRunningVersion) {
  EXPECT_EQ(AvailableVersion("<x><Program_Version>1.2.3</Program_Version></x>"), "v1.2.3");
  EXPECT_EQ(AvailableVersion("<Program_Version>12345678901234</Program_Version>"), "v1234567890");
  EXPECT_EQ(AvailableVersion("<Program_Version>2.0\r\nrest"), "v2.0");
  EXPECT_EQ(AvailableVersion("<Version>1</Version>"), "<unknown>");
  EXPECT_EQ(AvailableVersion("<Program_Version></Program_Version>"), "<unknown>");
  EXPECT_EQ(RunningVersion("0.1.0"), "v0.1.0");
}

// Components are compared as numbers, so 10 beats 9, and an extra component makes a version newer
// (0.1.1 over 0.1); "<unknown>" does not count as newer.
TEST(UpdateCheck, VersionsCompareAsNumbers) {
  EXPECT_TRUE(IsNewerVersion("v0.10", "v0.9"));
  EXPECT_TRUE(IsNewerVersion("v1.0", "v0.9.9"));
  EXPECT_TRUE(IsNewerVersion("v0.1.1", "v0.1"));
  EXPECT_FALSE(IsNewerVersion("v0.1.0", "v0.1.0"));
  EXPECT_FALSE(IsNewerVersion("v0.9", "v0.10"));
  EXPECT_FALSE(IsNewerVersion("<unknown>", "v0.1.0"));
}

// The local server of tests/consumers/update_server.py, stopped at the end.
class UpdateServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string command =
        std::string("exec /usr/bin/python3 ") + TESSALY_UPDATE_SERVER + " " + TESSALY_VERSION + " & echo $!";
    pipe_ = popen(command.c_str(), "r");
    ASSERT_NE(pipe_, nullptr);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe_), nullptr);
    pid_ = std::atoi(line);
    ASSERT_NE(std::fgets(line, sizeof line, pipe_), nullptr) << "the server did not start";
    port_ = std::atoi(line);
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
  }
  // Clears the proxy variables the proxy test sets, stops the server by its pid, and then closes
  // the pipe.
  void TearDown() override {
    unsetenv("http_proxy");
    unsetenv("no_proxy");
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (pipe_ != nullptr) pclose(pipe_);
  }
  UpdateCheckOptions Options(const std::string& path) const {
    UpdateCheckOptions options;
    options.address = "http://127.0.0.1:" + std::to_string(port_) + path;
    // A one-second timeout keeps the /slow case short.
    options.timeout = std::chrono::milliseconds(1000);
    return options;
  }

  FILE* pipe_ = nullptr;
  int pid_ = 0;
  int port_ = 0;
};

TEST_F(UpdateServer, ANewerVersionIsAnnounced) {
  const std::string message = CheckForUpdates(Options("/newer"), TESSALY_VERSION);
  EXPECT_EQ(message, std::string("Your current version is v") + TESSALY_VERSION +
                         "\r\nThe new available version is v99.1\r\n\r\n"
                         "Please download the new version from the product's home page.");
}

TEST_F(UpdateServer, TheSameVersionOrNoVersionIsTheLatest) {
  const std::string latest = std::string("Your current version is v") + TESSALY_VERSION +
                             "\r\n\r\nYou use the latest version. Check for new version later.";
  EXPECT_EQ(CheckForUpdates(Options("/same"), TESSALY_VERSION), latest);
  EXPECT_EQ(CheckForUpdates(Options("/notag"), TESSALY_VERSION), latest);
}

TEST_F(UpdateServer, AMissingDocumentIsSaidPlainly) {
  EXPECT_EQ(CheckForUpdates(Options("/gone"), TESSALY_VERSION), "Remote file with version information is not found.");
}

TEST_F(UpdateServer, ATimeoutAndARefusedConnectionAreErrorsNamingTheAddress) {
  // The /slow path tests the timeout, and port 1 on the local host tests a refused connection;
  // both must raise an error that starts with the address.
  for (const std::string& address : {Options("/slow").address, std::string("http://127.0.0.1:1/version.xml")}) {
    UpdateCheckOptions options = Options("/slow");
    options.address = address;
    try {
      CheckForUpdates(options, TESSALY_VERSION);
      ADD_FAILURE() << "no error for " << address;
    } catch (const UpdateCheckError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Cannot open URL " + address + ": ")) << e.what();
    }
  }
}

// The local server also acts as the proxy. http_proxy points at it and no_proxy is emptied so the
// request for the .invalid host goes through it. The first credentials are refused and the second
// are accepted, so the callback runs exactly twice.
TEST_F(UpdateServer, AProxyThatAsksForCredentialsGetsThemOrTheCheckStops) {
  const std::string proxy = "http://127.0.0.1:" + std::to_string(port_);
  setenv("http_proxy", proxy.c_str(), 1);
  setenv("no_proxy", "", 1);
  UpdateCheckOptions options = Options("/newer");
  options.address = "http://tessaly.invalid/newer";
  int asked = 0;
  options.askProxyCredentials = [&asked]() -> std::optional<ProxyCredentials> {
    ++asked;
    if (asked == 1) return ProxyCredentials{"user", "wrong"};
    if (asked == 2) return ProxyCredentials{"user", "secret"};
    return std::nullopt;
  };
  EXPECT_NE(CheckForUpdates(options, TESSALY_VERSION).find("The new available version is v99.1"), std::string::npos);
  EXPECT_EQ(asked, 2);

  // Returning no credentials cancels the log-on, and the check then returns an empty message
  // instead of throwing.
  options.askProxyCredentials = [] { return std::optional<ProxyCredentials>(); };
  EXPECT_EQ(CheckForUpdates(options, TESSALY_VERSION), "") << "a cancelled log-on stops the check";
}

}  // namespace
}  // namespace tessaly
