// Test helpers for the updater: scratch folders, minisign keys and
// signatures made with the minisign tool, and an HTTPS server on loopback
// whose certificate authority the process trusts through SSL_CERT_FILE.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillory::updater::testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs a tool and aborts the test program when it fails; returns its output.
std::string run_tool(const std::vector<std::string>& argv);

void write_file(const std::filesystem::path& path, std::string_view content);
std::string read_file(const std::filesystem::path& path);
std::string base64(std::string_view bytes);
std::string unbase64(std::string_view text);

struct MinisignKey {
  std::string public_key_base64;  // what the updater is configured with
  std::filesystem::path secret_key;
};

MinisignKey make_minisign_key(const std::filesystem::path& dir, std::string_view name);
// The base64 signature file text the manifest carries.
std::string sign(const MinisignKey& key, const std::filesystem::path& file, bool legacy = false);

class HttpsServer {
 public:
  // Serves `root` with a certificate from a new test authority, which the
  // process trusts (through SSL_CERT_FILE) when `trusted`.
  explicit HttpsServer(const std::filesystem::path& root, bool trusted = true);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  std::string url(std::string_view path) const;
  // The Accept header of each request for `path` so far.
  std::vector<std::string> accept_headers(std::string_view path) const;

 private:
  TempDir certs_;
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace quillory::updater::testing_support
