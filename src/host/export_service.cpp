/*
 * Registers the two export routes, which check their arguments, start a print and answer later
 * from its callback. The PDF route opens the output file first, so a bad path throws before the
 * layout begins. The callbacks hold the reply by value because the route handler has returned by
 * the time they run.
 */
#include "host/export_service.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/paged_output.h"
#include "host/service_args.h"

namespace quillory {
namespace {

using nlohmann::json;

// Creates (or empties) the file at `path`, so a folder that cannot be
// written to is named at once, with the system's reason, before any layout.
void claim_output(const std::string& path) {
  // A relative path would depend on the working folder of this process, which the caller does not
  // see.
  if (!std::filesystem::path(path).is_absolute()) throw std::invalid_argument("the output path must be absolute");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error(path + ": " + std::strerror(errno));
  std::fclose(file);
}

}  // namespace

void register_export_service(RouteTable& services, std::function<GtkWindow*()> window) {
  services.add_service("plugin:export|pdf", [](const json& args, const ReplyPtr& reply) {
    const std::string html = service_args::required_string(args, "pdf", "html");
    const std::string path = service_args::required_string(args, "pdf", "path");
    claim_output(path);
    print_to_pdf(html, path, [reply, path](PagedOutcome outcome, const std::string& error) {
      std::error_code ignored;
      if (outcome == PagedOutcome::kDone && std::filesystem::file_size(path, ignored) > 0) return reply->resolve();
      reply->reject(error.empty() ? path + ": the PDF could not be written" : error);
    });
  });
  services.add_service("plugin:export|print", [window](const json& args, const ReplyPtr& reply) {
    const std::string html = service_args::required_string(args, "print", "html");
    // The parent window is asked for at each request, not at registration, when there may be none
    // yet.
    print_with_dialog(window(), html, [reply](PagedOutcome outcome, const std::string& error) {
      // Cancelling is an answer and not an error: it resolves to false, a sent document to true,
      // and a failure rejects.
      if (outcome == PagedOutcome::kFailed) return reply->reject(error);
      reply->resolve(outcome == PagedOutcome::kDone);
    });
  });
}

}  // namespace quillory
