/*
 * Gives the updater tests real surroundings: scratch folders, keys and signatures made by the
 * minisign tool, and an HTTPS server run as a child process. A failure to create a folder, run a
 * tool, write a file or start the server ends the test program through die(), so callers get no
 * error to check. HttpsServer builds on the rest: it makes its certificates in a TempDir with
 * run_tool(), starts a Python script, learns the port from the script's output and later reads the
 * script's request log.
 */
#include "updater/test_support.h"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "glib_ptr.h"

namespace quillory::updater::testing_support {
namespace {

// Aborts without unwinding, so destructors do not run: scratch folders stay on disk and a running
// server child is not stopped.
[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "test setup failed: %s\n", message.c_str());
  std::abort();
}

}  // namespace

TempDir::TempDir() {
  // g_mkdtemp replaces the six X characters inside this buffer, so path_ may be taken from it only
  // after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "quillory-test-XXXXXX").string();
  if (g_mkdtemp(pattern.data()) == nullptr) die("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Starts the program directly, without a shell, so paths with spaces need no quoting. argv needs
// at least the program name, which the failure messages use too.
std::string run_tool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive this blocking call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  gchar* raw_out = nullptr;
  gchar* raw_err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &raw_out, &raw_err, &status,
                    &error)) {
    die(argv[0] + ": " + error->message);
  }
  const GMemPtr<gchar> out(raw_out);
  const GMemPtr<gchar> err(raw_err);
  std::string output = out ? out.get() : "";
  std::string errors = err ? err.get() : "";
  // A successful spawn says nothing about the exit code. This check also fails on a non-zero exit
  // or a death by signal, and the tool's error output becomes the message.
  if (!g_spawn_check_wait_status(status, nullptr)) die(argv[0] + " failed: " + errors);
  return output;
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) die("write " + path.string());
}

// A file that does not exist reads as an empty string, so accept_headers() finds no requests when
// there is no log yet.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string base64(std::string_view bytes) {
  const GMemPtr<gchar> encoded(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
  return std::string(encoded.get());
}

std::string unbase64(std::string_view text) {
  gsize size = 0;
  // Copied into a std::string because GLib needs a terminated string and a view need not have one.
  const GMemPtr<guchar> decoded(g_base64_decode(std::string(text).c_str(), &size));
  return std::string(reinterpret_cast<const char*>(decoded.get()), size);
}

MinisignKey make_minisign_key(const std::filesystem::path& dir, std::string_view name) {
  std::filesystem::path pub = dir / (std::string(name) + ".pub");
  std::filesystem::path sec = dir / (std::string(name) + ".key");
  // With -W the key has no password, so minisign does not stop to ask for one; -f overwrites an
  // existing pair.
  run_tool({"minisign", "-G", "-W", "-f", "-p", pub.string(), "-s", sec.string()});
  return {base64(read_file(pub)), sec};
}

std::string sign(const MinisignKey& key, const std::filesystem::path& file, bool legacy) {
  // The signature lands beside the signed file, "a.AppImage" giving "a.AppImage.minisig". Signing
  // the same file again replaces it, which leaves the text returned earlier untouched.
  std::filesystem::path sig = file.string() + ".minisig";
  std::vector<std::string> argv = {"minisign", "-S",         "-s", key.secret_key.string(), "-m", file.string(),
                                   "-x",       sig.string(), "-t", "test release"};
  if (legacy) argv.push_back("-l");
  run_tool(argv);
  return base64(read_file(sig));
}

HttpsServer::HttpsServer(const std::filesystem::path& root, bool trusted) {
  const std::filesystem::path dir = certs_.path();
  const std::string ca_key = (dir / "ca.key").string();
  const std::string ca = (dir / "ca.pem").string();
  const std::string key = (dir / "server.key").string();
  const std::string csr = (dir / "server.csr").string();
  const std::string cert = (dir / "server.pem").string();
  const std::string ext = (dir / "server.ext").string();
  write_file(ext, "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  run_tool({"openssl",
            "req",
            "-x509",
            "-newkey",
            "ec",
            "-pkeyopt",
            "ec_paramgen_curve:prime256v1",
            "-nodes",
            "-keyout",
            ca_key,
            "-out",
            ca,
            "-days",
            "2",
            "-subj",
            "/CN=Quillory Test CA",
            "-addext",
            "basicConstraints=critical,CA:TRUE",
            "-addext",
            "keyUsage=critical,keyCertSign,cRLSign"});
  run_tool({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
            "-out", csr, "-subj", "/CN=127.0.0.1"});
  run_tool({"openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert,
            "-days", "2", "-extfile", ext});
  // The variable belongs to the whole process and stays set after this server is gone. An
  // untrusted server leaves it alone, so its own authority remains unknown.
  if (trusted) setenv("SSL_CERT_FILE", ca.c_str(), 1);

  const std::string script = std::string(QUILLORY_UPDATER_TESTDATA) + "/https_server.py";
  const std::string log = (dir / "requests.log").string();
  // Debian's interpreter directly: a version-manager shim on PATH can take
  // seconds to start.
  std::vector<std::string> argv = {
      "/usr/bin/python3", script, "--root", root.string(), "--cert", cert, "--key", key, "--log", log};
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  GPid pid = 0;
  gint out_fd = -1;
  GError* error = nullptr;
  // Without DO_NOT_REAP_CHILD GLib would reap the process itself and the destructor's waitpid()
  // could not wait for it.
  if (!g_spawn_async_with_pipes(nullptr, args.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                                nullptr, &out_fd, nullptr, &error)) {
    die(std::string("python3: ") + error->message);
  }
  pid_ = pid;
  FILE* out = fdopen(out_fd, "r");
  // Blocks until the script prints its port or closes its output, so url() is usable once the
  // constructor returns.
  if (out == nullptr || std::fscanf(out, "%d", &port_) != 1) die("the test server did not report its port");
  std::fclose(out);
}

HttpsServer::~HttpsServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waiting here lets the child end before certs_, with its keys and log, is deleted after this
    // body.
    waitpid(pid_, nullptr, 0);
  }
}

std::string HttpsServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> HttpsServer::accept_headers(std::string_view path) const {
  std::vector<std::string> result;
  std::istringstream log(read_file(certs_.path() / "requests.log"));
  for (std::string line; std::getline(log, line);) {
    auto entry = nlohmann::json::parse(line);
    // A request without an Accept header counts as an empty string, so the result still has one
    // entry per request.
    if (entry["path"] == path) result.push_back(entry["accept"].is_string() ? entry["accept"].get<std::string>() : "");
  }
  return result;
}

}  // namespace quillory::updater::testing_support
