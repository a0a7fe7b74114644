/*
 * Puts two system operations, opening an address and showing a file, behind named calls, and
 * checks each request before the system side sees it. An address must begin with a listed prefix,
 * and a path must resolve on disk. What passes goes to the opener together with a callback that
 * settles the page's reply.
 */
#include "host/services/opener_service.h"

#include <array>

#include "files/os_error.h"
#include "host/bridge/service_args.h"

namespace quillory {
namespace {

using nlohmann::json;

// The opener's scope: each pattern is a prefix followed by "*", and "*"
// matches anything, "/" included.
constexpr auto kOpenablePrefixes = std::to_array<std::string_view>({"http://", "https://", "mailto:", "tel:"});

// The callback holds its own share of the reply, because an opener may answer after the handler
// has returned.
SystemOpener::Done answer(const ReplyPtr& reply) {
  return [reply](std::optional<std::string> error) {
    if (error) {
      reply->reject(*error);
    } else {
      reply->resolve();
    }
  };
}

}  // namespace

bool is_openable_url(std::string_view url) {
  for (std::string_view prefix : kOpenablePrefixes)
    if (url.starts_with(prefix)) return true;
  return false;
}

std::string not_allowed_to_open(std::string_view url) { return "Not allowed to open url " + std::string(url); }

void register_opener_service(RouteTable& services, SystemOpener& opener) {
  services.add_service("plugin:opener|open_url", [&opener](const json& args, const ReplyPtr& reply) {
    const std::string url = service_args::required_string(args, "open_url", "url");
    if (!is_openable_url(url)) {
      reply->reject(not_allowed_to_open(url));
      return;
    }
    opener.open_url(url, answer(reply));
  });
  services.add_service("plugin:opener|reveal_item_in_dir", [&opener](const json& args, const ReplyPtr& reply) {
    const std::string path = service_args::required_string(args, "reveal_item_in_dir", "path");
    std::error_code error;
    // Fails unless the whole path exists, and otherwise yields an absolute path with symbolic
    // links resolved, which is what reveal() is promised.
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error) {
      reply->reject(os_error(error.value()));
      return;
    }
    opener.reveal(target, answer(reply));
  });
}

}  // namespace quillory
