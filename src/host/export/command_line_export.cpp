#include "host/export/command_line_export.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "files/os_error.h"
#include "host/bridge/service_args.h"

namespace quillory {

std::optional<std::string> export_refusal(const ExportRequest& request) {
  const std::string& input = request.input;
  // Looking before opening, as the app's own reads do: opening a pipe for
  // reading waits for a writer, and opening some devices has effects.
  struct stat info {};
  if (::stat(input.c_str(), &info) != 0) return input + ": " + std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return input + ": " + std::strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return not_regular_file_text(input);
  const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return input + ": " + std::strerror(errno);
  ::close(fd);
  // Writing the output would destroy the input before it is read whole.
  struct stat output {};
  if (::stat(request.output.c_str(), &output) == 0 && output.st_dev == info.st_dev && output.st_ino == info.st_ino)
    return request.output + ": is the input file";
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
