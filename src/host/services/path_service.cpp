/*
 * Answers the page's questions about the documents and home folders and joins path parts for it.
 * The folder lookups yield an optional path, which one shared helper turns into an answer or a
 * refusal, while joining works on the text alone and never touches the disk.
 */
#include "host/services/path_service.h"

#include <glib.h>

#include "files/os_error.h"
#include "files/user_dirs.h"
#include "host/bridge/service_args.h"

namespace quillory {

using nlohmann::json;

std::optional<std::filesystem::path> document_dir() {
  // An empty or relative value falls through to the user-dirs lookup.
  if (const char* v = g_getenv("XDG_DOCUMENTS_DIR"); v && v[0] == '/') return std::filesystem::path(v);
  if (const char* v = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS); v && *v) return std::filesystem::path(v);
  return std::nullopt;
}

std::string join_paths(const std::vector<std::string>& parts) {
  std::filesystem::path joined;
  // Appending adds a separator where one is needed and lets an absolute part replace the rest:
  // "/a" then "/b" gives "/b".
  for (const std::string& part : parts) joined /= part;
  const std::string normal = joined.lexically_normal().string();
  // With no parts the normalised path stays empty, and "." stands in for it.
  return normal.empty() ? "." : normal;
}

void register_path_service(RouteTable& services) {
  auto answer_folder = [](const std::optional<std::filesystem::path>& folder, const ReplyPtr& reply) {
    if (folder) {
      reply->resolve(folder->string());
    } else {
      reply->reject(std::string(kUnknownPathText));
    }
  };
  services.add_service("plugin:path|document_dir",
                       [answer_folder](const json&, const ReplyPtr& reply) { answer_folder(document_dir(), reply); });
  services.add_service("plugin:path|home_dir",
                       [answer_folder](const json&, const ReplyPtr& reply) { answer_folder(home_dir(), reply); });
  services.add_service("plugin:path|join", [](const json& args, const ReplyPtr& reply) {
    reply->resolve(join_paths(service_args::required_strings(args, "join", "paths")));
  });
}

}  // namespace quillory
