/*
 * Finds a newer release and installs it in two separate calls. check() asks the endpoints in order
 * until one gives a usable manifest or says there is no update, picks the package for this
 * installation and compares versions. download_and_install() takes the Update that check() filled,
 * streams the package into a private folder, verifies the file there and only then hands it to the
 * installer. Failures travel back as Result errors, and the two calls share nothing but their
 * arguments.
 */
#include "updater/updater.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "update_settings.h"
#include "updater/http_client.h"
#include "updater/texts.h"

namespace quillory::updater {
namespace {

constexpr std::string_view kAcceptManifest = "application/json";
constexpr std::string_view kAcceptPackage = "application/octet-stream";
// A manifest is a few kilobytes; anything far larger is not one.
constexpr std::size_t kManifestLimit = 1024 * 1024;

// Decided when the program is built, not when it runs: an i686 build on a 64-bit machine still
// asks for i686 packages.
std::string build_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__arm__)
  return "armv7";
#elif defined(__i386__)
  return "i686";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
#error "unknown processor architecture"
#endif
}

bool is_success(unsigned status) { return status >= 200 && status < 300; }

// A folder only this user can enter, removed with everything in it.
class PrivateDir {
 public:
  // A constructor cannot return a Result, so failure shows as an empty path() with the reason in
  // error(). Callers must test path() before using it.
  explicit PrivateDir(const std::filesystem::path& root) {
    std::filesystem::path base = root.empty() ? std::filesystem::path(g_get_tmp_dir()) : root;
    std::string pattern = (base / "quillory-update-XXXXXX").string();
    if (g_mkdtemp_full(pattern.data(), 0700) != nullptr) {
      path_ = pattern;
    } else {
      error_ = text::io_failed("Failed to create a private folder in", base.string(),
                               std::generic_category().message(errno));
    }
  }
  ~PrivateDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

// Streams the body to `file` and reports Started, then Progress for each piece, then Finished. An
// error at any point ends the sequence without Finished.
Result<Done> download(const std::string& url, const std::filesystem::path& file,
                      const std::function<void(const DownloadEvent&)>& on_event) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return Error{text::io_failed("Failed to create", file.string(), "cannot open for writing")};
  std::optional<unsigned> failed_status;
  HttpSink sink{
      .on_head =
          [&](const HttpHead& head) {
            if (!is_success(head.status)) {
              // Returning false gives up on the body; the status is kept here to become the error
              // after http_get() returns. Started is not sent, so a 404 yields no events at all.
              failed_status = head.status;
              return false;
            }
            on_event({DownloadEvent::Kind::kStarted, head.content_length, 0});
            return true;
          },
      .on_chunk = [&](std::string_view chunk) -> Result<bool> {
        if (!out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
          return Error{text::io_failed("Failed to write", file.string(), "write error")};
        }
        // Sent after the write, so the reported bytes were accepted by the stream.
        on_event({DownloadEvent::Kind::kProgress, std::nullopt, chunk.size()});
        return true;
      },
  };
  auto head = http_get(url, kAcceptPackage, sink);
  if (!head) return Error{head.error()};
  if (failed_status) return Error{text::download_status(*failed_status)};
  // Closing flushes what the stream still buffers, so a full disk may show only now. It has to
  // come before Finished and before the file is read for verification.
  out.close();
  if (!out) return Error{text::io_failed("Failed to write", file.string(), "write error")};
  on_event({DownloadEvent::Kind::kFinished, std::nullopt, 0});
  return Done{};
}

}  // namespace

UpdaterConfig default_config(std::string current_version) {
  UpdaterConfig config;
  config.endpoints.assign(kBuildEndpoints.begin(), kBuildEndpoints.end());
  config.public_key = std::string(kBuildPublicKey);
  config.current_version = std::move(current_version);
  config.installation = detect_installation();
  config.target.arch = build_arch();
  // Copied from the detected installation, so detect_installation() has to run first.
  config.target.bundle_type = config.installation.bundle_type;
  return config;
}

Result<std::optional<Update>> check(const UpdaterConfig& config) {
  if (config.endpoints.empty()) return Error{std::string(text::kNoEndpoints)};
  // The whole list is checked before the first request: one http entry at the end fails the call
  // even if an earlier endpoint would have answered.
  for (const std::string& endpoint : config.endpoints) {
    if (!is_https(endpoint)) return Error{std::string(text::kInsecureEndpoint)};
  }

  // Holds the latest request or parse error. A bad status does not touch it, so a broken manifest
  // followed by a 503 reports the parse error, while a 500 followed by a 404 leaves it empty and
  // gives kNoValidRelease.
  std::optional<std::string> remembered_error;
  std::optional<Manifest> manifest;
  for (const std::string& endpoint : config.endpoints) {
    std::string url = substitute_placeholders(endpoint, config.current_version, config.target);
    auto answer = http_get_text(url, kAcceptManifest, kManifestLimit);
    if (!answer) {
      remembered_error = answer.error();
      continue;
    }
    unsigned status = answer.value().head.status;
    // No content is a final answer: the remaining endpoints are not asked. It must be tested
    // before is_success(), which accepts 204 too and would send an empty body to the parser.
    if (status == 204) return std::optional<Update>();
    if (!is_success(status)) {
      g_debug("%s: %s (%u)", url.c_str(), std::string(text::kUnsuccessfulStatus).c_str(), status);
      continue;
    }
    auto parsed = parse_manifest(answer.value().body);
    if (!parsed) {
      remembered_error = parsed.error();
      continue;
    }
    manifest = std::move(parsed).value();
    break;
  }
  if (!manifest) return Error{remembered_error.value_or(std::string(text::kNoValidRelease))};

  // The package is chosen before the versions are compared, so a manifest
  // without a package for this installation is reported even when it is
  // not newer.
  auto package = select_package(*manifest, config.target);
  if (!package) return Error{package.error()};
  auto current = parse_version(config.current_version);
  if (!current) return Error{"The running version " + config.current_version + " is invalid: " + current.error()};
  // Strictly newer only; the same version or an older one counts as no update.
  if (!(manifest->version > current.value())) return std::optional<Update>();

  Update update;
  update.version = to_string(manifest->version);
  update.current_version = config.current_version;
  update.date = manifest->pub_date;
  update.notes = manifest->notes;
  update.raw_json = manifest->raw;
  update.download_url = package.value().url;
  update.signature = package.value().signature;
  return std::optional<Update>(std::move(update));
}

Result<Done> download_and_install(const UpdaterConfig& config, const Update& update,
                                  const std::function<void(const DownloadEvent&)>& on_event, CommandRunner& runner) {
  if (!is_https(update.download_url)) return Error{std::string(text::kInsecurePackageUrl)};
  // Lives until this function returns, so the package exists while install_package() works and is
  // removed on each return path after this one.
  PrivateDir dir(config.temp_root);
  if (dir.path().empty()) return Error{dir.error()};
  const std::filesystem::path package = dir.path() / "package";

  auto downloaded = download(update.download_url, package, on_event);
  if (!downloaded) return downloaded;
  // Checks the file on disk, the same one the installer gets next. This must stay between the
  // download and install_package(), since a failure here is what keeps a wrongly signed package
  // from being installed.
  auto verified = verify_package(package, config.public_key, update.signature);
  if (!verified) return verified;
  return install_package(package, config.installation, runner);
}

}  // namespace quillory::updater
