#include "host/export/export_service.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/error_texts.h"
#include "host/export/paged_output.h"
#include "host/export/print_dialog.h"
#include "host/bridge/service_args.h"

namespace quillory {
namespace {

using nlohmann::json;

// Creates (or empties) the file at `path`, so a folder that cannot be
// written to is named at once, with the system's reason, before any layout.
void claim_output(const std::string& path) {
  if (!std::filesystem::path(path).is_absolute()) throw std::invalid_argument("the output path must be absolute");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error(path + ": " + std::strerror(errno));
  std::fclose(file);
}

// The optional "links": [{printed, target}] of the `command`'s printed file, in document order.
std::vector<PrintedLink> printed_links(const json& args, const char* command) {
  std::vector<PrintedLink> links;
  const auto given = args.find("links");
  if (given == args.end() || given->is_null()) return links;
  const auto text = [](const json& link, const char* key) { return link.contains(key) && link[key].is_string(); };
  if (!given->is_array())
    throw std::invalid_argument(error_text::invalid_args(command, "links", "expected a sequence of {printed, target}"));
  for (const json& link : *given) {
    if (!link.is_object() || !text(link, "printed") || !text(link, "target"))
      throw std::invalid_argument(error_text::invalid_args(command, "links", "expected a sequence of {printed, target}"));
    links.push_back({link["printed"].get<std::string>(), link["target"].get<std::string>()});
  }
  return links;
}

}  // namespace

void register_export_service(RouteTable& services, OffMain& workers, std::function<GtkWindow*()> window) {
  services.add_service("plugin:export|pdf", [&workers](const json& args, const ReplyPtr& reply) {
    const std::string html = service_args::required_string(args, "pdf", "html");
    const std::string path = service_args::required_string(args, "pdf", "path");
    std::vector<PrintedLink> links = printed_links(args, "pdf");
    claim_output(path);
    print_to_pdf(html, std::move(links), path, workers, [reply, path](PagedOutcome outcome, const std::string& error) {
      std::error_code ignored;
      if (outcome == PagedOutcome::kDone && std::filesystem::file_size(path, ignored) > 0) return reply->resolve();
      reply->reject(error.empty() ? path + ": the PDF could not be written" : error);
    });
  });
  services.add_service("plugin:export|print", [window, &workers](const json& args, const ReplyPtr& reply) {
    const std::string html = service_args::required_string(args, "print", "html");
    std::vector<PrintedLink> links = printed_links(args, "print");
    print_with_dialog(window(), html, std::move(links), workers, [reply](PagedOutcome outcome, const std::string& error) {
      if (outcome == PagedOutcome::kFailed) return reply->reject(error);
      reply->resolve(outcome == PagedOutcome::kDone);
    });
  });
}

}  // namespace quillory
