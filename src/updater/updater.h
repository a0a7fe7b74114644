// The update service: asks the update endpoints whether a newer release
// exists, then downloads its package, verifies its minisign signature and
// installs it over the running installation. Nothing is installed unless
// the signature verifies. Independent of the window system: every call
// blocks, so the host runs it off the interface thread; calls share no
// state and may run on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"
#include "updater/installer.h"
#include "updater/manifest.h"
#include "updater/minisign.h"

namespace quillory::updater {

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // https addresses of the release manifest, tried in order
  std::string public_key;              // base64 of the minisign public-key file
  std::string current_version;         // the running version
  Target target;                       // fills the endpoint placeholders and picks the package
  Installation installation;           // what gets replaced
  std::filesystem::path temp_root;     // where the private download folder goes; empty: the system's
};

// The configured endpoints and key, this machine's architecture and the
// running installation.
UpdaterConfig default_config(std::string current_version);

// A newer release found by check().
struct Update {
  std::string version;
  std::string current_version;
  std::optional<std::string> date;  // `pub_date`
  std::optional<std::string> notes;
  nlohmann::json raw_json;  // the manifest as received
  std::string download_url;
  std::string signature;  // base64 of the minisign signature file
};

// The newer release, or nothing when the running version is current.
// Fails with the texts of texts.h.
Result<std::optional<Update>> check(const UpdaterConfig& config);

struct DownloadEvent {
  enum class Kind { kStarted, kProgress, kFinished };
  Kind kind;
  std::optional<std::uint64_t> content_length;  // kStarted: the size, when the server told it
  std::uint64_t chunk_length = 0;               // kProgress: bytes in this piece
};

// Downloads `update` into a private folder (mode 0700, removed before
// returning), reporting Started, Progress for each piece and Finished; then
// verifies and installs. `on_event` runs on the calling thread.
Result<Done> download_and_install(const UpdaterConfig& config, const Update& update,
                                  const std::function<void(const DownloadEvent&)>& on_event, CommandRunner& runner);

}  // namespace quillory::updater
