#include "host/startup/single_instance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "glib_ptr.h"
#include "host/callback_guard.h"

namespace quillory {

using nlohmann::json;

namespace {

// What a later start sends over the socket: one line of JSON, answered by
// one line "ok" once the running instance has taken the files.
constexpr const char* kAccepted = "ok";
// A running instance that has not answered within this time is busy or
// stopped; the files wait for it in its socket.
constexpr int kHandOverTimeoutSeconds = 5;
// How often a start waiting for the answer looks whether the instance still lives.
constexpr int kLivenessCheckMs = 100;

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// The folder for the socket, made if missing. Anything not a folder of
// ours that only we may enter could let another user answer in our place.
bool private_folder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

bool peer_is_us(int fd) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Hands `paths` to the instance listening at `socket_path`, whose lock
// `alive` tells whether it still lives. True when it took them, or when,
// alive at the deadline but busy or stopped, it will once it runs again:
// they wait in its socket. An instance that ends meanwhile (it was on its
// way out) took nothing.
bool hand_over_by_socket(const std::string& socket_path, const std::vector<std::string>& paths,
                         const std::function<bool()>& alive) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.fd < 0) return false;
  // Set before connecting: a stopped instance's full queue of connections
  // would otherwise hold the connect for ever.
  timeval timeout{kHandOverTimeoutSeconds, 0};
  ::setsockopt(fd.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd.fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (::connect(fd.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  if (!peer_is_us(fd.fd)) return false;

  const std::string request = json{{"paths", paths}}.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(fd.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHandOverTimeoutSeconds);
  pollfd answered{fd.fd, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&answered, 1, kLivenessCheckMs);
    if (ready > 0) break;
    if (ready < 0 && errno != EINTR) return false;
    if (!alive()) return false;
    if (std::chrono::steady_clock::now() >= deadline) return true;
  }
  std::string answer;
  char c;
  while (answer.size() < 16 && ::recv(fd.fd, &c, 1, 0) == 1 && c != '\n') answer.push_back(c);
  return answer == kAccepted;
}

std::vector<std::string> paths_of(GFile** files, gint count) {
  std::vector<std::string> paths;
  for (gint i = 0; i < count; ++i) {
    const GMemPtr<char> path(g_file_get_path(files[i]));
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

}  // namespace

struct SingleInstance::State {
  OnOpen on_open;
  GObjectPtr<GApplication> app;
  GObjectPtr<GSocketService> service;
  std::string socket_path;
  // Held while this process is the running instance (see claim).
  int running_lock = -1;

  ~State() {
    if (service) {
      g_socket_service_stop(service.get());
      g_signal_handlers_disconnect_by_data(service.get(), this);
      g_socket_listener_close(G_SOCKET_LISTENER(service.get()));
      ::unlink(socket_path.c_str());
    }
    if (running_lock >= 0) ::close(running_lock);
    if (app) g_signal_handlers_disconnect_by_data(app.get(), this);
  }

  void open(const std::vector<std::string>& paths) noexcept {
    guarded("handing files to the window", [&] { on_open(paths); });
  }

  // The bus: this process is the running instance, or hands over and ends.
  // Without a bus, or when registering fails, the process carries on.
  bool claim_bus(const std::string& key, const std::vector<std::string>& paths) {
    const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) return false;
    app.reset(g_application_new(key.c_str(), G_APPLICATION_HANDLES_OPEN));
    g_signal_connect(app.get(), "activate",
                     G_CALLBACK(+[](GApplication*, gpointer self) noexcept { static_cast<State*>(self)->open({}); }),
                     this);
    g_signal_connect(
        app.get(), "open", G_CALLBACK(+[](GApplication*, GFile** files, gint count, gchar*, gpointer self) noexcept {
          guarded("reading the handed-over files", [&] { static_cast<State*>(self)->open(paths_of(files, count)); });
        }),
        this);
    if (!g_application_register(app.get(), nullptr, nullptr) || !g_application_get_is_remote(app.get())) return false;
    if (paths.empty()) {
      g_application_activate(app.get());
    } else {
      std::vector<GObjectPtr<GFile>> owned;
      std::vector<GFile*> files;
      for (const std::string& path : paths) {
        owned.emplace_back(g_file_new_for_path(path.c_str()));
        files.push_back(owned.back().get());
      }
      g_application_open(app.get(), files.data(), static_cast<gint>(files.size()), "");
    }
    // The calls above are only queued; they must leave before the process ends.
    g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
    return true;
  }

  // One hand-over on the socket: a line with the paths, read without
  // blocking the window; the connection is closed once it is answered.
  struct Read {
    State* state;
    GObjectPtr<GSocketConnection> connection;
  };

  static void on_line_read(GObject* source, GAsyncResult* result, gpointer data) noexcept {
    const std::unique_ptr<Read> read(static_cast<Read*>(data));
    const GObjectPtr<GDataInputStream> in(G_DATA_INPUT_STREAM(source));
    guarded("taking a hand-over", [&] {
      const GMemPtr<char> line(g_data_input_stream_read_line_finish(in.get(), result, nullptr, nullptr));
      if (!line) return;
      const json request = json::parse(line.get(), nullptr, false);
      if (!request.is_object() || !request.contains("paths") || !request["paths"].is_array()) return;
      std::vector<std::string> paths;
      for (const json& p : request["paths"])
        if (p.is_string()) paths.push_back(p.get<std::string>());
      read->state->open(paths);
      const std::string answer = std::string(kAccepted) + "\n";
      g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(read->connection.get())), answer.data(),
                                answer.size(), nullptr, nullptr, nullptr);
    });
    g_io_stream_close(G_IO_STREAM(read->connection.get()), nullptr, nullptr);
  }

  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) noexcept {
    return guarded("accepting a hand-over", gboolean(FALSE), [&]() -> gboolean {
      // Only the user's own processes may hand over files.
      const GObjectPtr<GCredentials> peer(
          g_socket_get_credentials(g_socket_connection_get_socket(connection), nullptr));
      if (!peer || g_credentials_get_unix_user(peer.get(), nullptr) != ::geteuid()) return FALSE;
      auto read = std::make_unique<Read>(Read{static_cast<State*>(self), ref_object(connection)});
      // The stream is released by on_line_read.
      GDataInputStream* in = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection)));
      g_data_input_stream_read_line_async(in, G_PRIORITY_DEFAULT, nullptr, on_line_read, read.release());
      return TRUE;
    });
  }

  bool listen(const std::string& path) {
    ::unlink(path.c_str());
    GObjectPtr<GSocketService> listening(g_socket_service_new());
    const GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(path.c_str()));
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(listening.get()), address.get(), G_SOCKET_TYPE_STREAM,
                                       G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, nullptr))
      return false;
    service = std::move(listening);
    socket_path = path;
    g_signal_connect(service.get(), "incoming", G_CALLBACK(on_incoming), this);
    g_socket_service_start(service.get());
    return true;
  }
};

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(const std::string& key, const std::filesystem::path& runtime_dir,
                                            const std::string& folder_name, const std::vector<std::string>& paths,
                                            OnOpen on_open, bool use_bus) {
  std::unique_ptr<SingleInstance> instance(new SingleInstance);
  instance->state_ = std::make_unique<State>();
  State& state = *instance->state_;
  state.on_open = std::move(on_open);

  const std::filesystem::path folder = runtime_dir / folder_name;
  const bool have_folder = private_folder(folder);
  // Two starts at the same moment take turns: each finds the other's socket
  // or leaves its own, never both their own.
  Fd lock(have_folder ? ::open((folder / (key + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600) : -1);
  if (lock.fd >= 0) ::flock(lock.fd, LOCK_EX);

  if (use_bus && state.claim_bus(key, paths)) return Claim{true, nullptr};
  if (!have_folder) return Claim{false, std::move(instance)};
  // The running instance holds this lock for as long as it lives, and the
  // system drops it however the process ends: a held lock is an instance
  // alive, however busy or stopped, and a free one makes any socket left
  // there a dead instance's, which is replaced.
  const std::string socket_path = (folder / (key + ".socket")).string();
  Fd running(::open((folder / (key + ".running")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (running.fd < 0) return Claim{false, std::move(instance)};
  // Whether another process holds the lock; when none does, this one takes it.
  const auto alive = [&running] { return ::flock(running.fd, LOCK_EX | LOCK_NB) != 0; };
  if (alive()) {
    if (hand_over_by_socket(socket_path, paths, alive)) return Claim{true, nullptr};
    // Alive but out of reach: this start runs on its own, leaving it the socket.
    if (alive()) return Claim{false, std::move(instance)};
  }
  state.running_lock = std::exchange(running.fd, -1);
  state.listen(socket_path);
  return Claim{false, std::move(instance)};
}

std::string test_instance_id(std::string_view base_id, std::string_view key) {
  std::string id = std::string(base_id) + ".test_";
  for (char c : key) id.push_back(g_ascii_isalnum(c) ? c : '_');
  return id;
}

}  // namespace quillory
