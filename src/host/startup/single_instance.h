// One window per user. The first start becomes the running instance; a
// later start hands the files named on its command line to it and ends.
// The session bus carries the hand-over where there is one (GApplication's
// uniqueness). A Unix socket in a private folder of the user's runtime
// folder carries it as well, for sessions without a bus and for starts
// that do not share the bus of the running instance; a lock beside it,
// held by the running instance while it lives, tells a busy or stopped
// instance (its socket keeps the files until it reads them) from a dead
// one (its socket is taken over). The running instance serves both from
// the main thread's event loop.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

class SingleInstance {
 public:
  // Runs on the main thread in the running instance for every later start,
  // with that start's files (absolute paths; none when it named none).
  using OnOpen = std::function<void(const std::vector<std::string>& paths)>;

  struct Claim {
    // True when the files went to the running instance: end with status 0.
    bool handed_over = false;
    // Set when this process is now the running instance; keep it alive.
    std::unique_ptr<SingleInstance> instance;
  };

  // Claims the instance named `key`, a D-Bus application id such as
  // "app.quillory". The socket lives in `runtime_dir`/`folder_name`, a
  // folder made private to the user (mode 0700); one that is not (another
  // owner, wider rights, a symbolic link) is not trusted, and without the
  // bus the process then runs on its own. `use_bus` false skips the bus.
  static Claim claim(const std::string& key, const std::filesystem::path& runtime_dir, const std::string& folder_name,
                     const std::vector<std::string>& paths, OnOpen on_open, bool use_bus);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  SingleInstance() = default;
  struct State;
  std::unique_ptr<State> state_;
};

// A test's instance key made into an application id of its own.
std::string test_instance_id(std::string_view base_id, std::string_view key);

}  // namespace quillory
