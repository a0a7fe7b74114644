#include "host/export/command_line_export.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "host/bridge/service_args.h"

namespace quillory {

std::optional<std::string> unreadable_input(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return path + ": " + std::strerror(EISDIR);
  std::ifstream file(path, std::ios::binary);
  if (!file) return path + ": " + std::strerror(errno ? errno : EACCES);
  return std::nullopt;
}

CommandLineExport::CommandLineExport(RouteTable& services, ExportRequest request) : request_(std::move(request)) {
  services.add_service("plugin:export|job", [this](const nlohmann::json&, const ReplyPtr& reply) {
    nlohmann::ordered_json job = nlohmann::ordered_json::object();
    job["input"] = request_.input;
    job["output"] = request_.output;
    job["format"] = request_.format == ExportFormat::kPdf ? "pdf" : "html";
    reply->resolve(job);
  });
  services.add_service("plugin:export|finish", [this](const nlohmann::json& args, const ReplyPtr& reply) {
    std::optional<std::string> error = service_args::optional_string(args, "finish", "error");
    if (error) {
      // One line, whatever the reason holds.
      for (char& c : *error)
        if (c == '\n' || c == '\r') c = ' ';
      std::cerr << "quillory: " << *error << "\n";
    }
    status_ = error ? 1 : 0;
    reply->resolve();
    // After the answer has left: the loop ends once this call's dispatch returns.
    g_idle_add(
        [](gpointer) noexcept -> gboolean {
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  });
}

}  // namespace quillory
