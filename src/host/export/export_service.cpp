/*
 * Offers two routes that turn HTML from the page into paged output, one to a PDF file and one
 * through the print dialog. Both read their arguments and links first, so a bad argument throws
 * before any output starts. The work then goes to the paged output or print dialog code with a
 * callback that holds the reply and settles it from the outcome.
 */
#include "host/export/export_service.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/error_texts.h"
#include "host/bridge/service_args.h"
#include "host/export/paged_output.h"
#include "host/export/print_dialog.h"

namespace quillory {
namespace {

using nlohmann::json;

// Names an output that cannot be written at once, with the system's reason,
// before any layout, and changes nothing: the file is replaced only once
// the new one is complete.
void check_output(const std::string& path) {
  if (!std::filesystem::path(path).is_absolute()) throw std::invalid_argument("the output path must be absolute");
  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  // A missing file is fine, as the export may create it; any other stat failure, such as a folder
  // on the way that can't be searched, ends here.
  if (!exists && errno != ENOENT) throw std::runtime_error(path + ": " + std::strerror(errno));
  const std::string folder = std::filesystem::path(path).parent_path();
  // An existing file must itself be writable, while a new one needs write and search permission on
  // its folder. For a new /docs/a.pdf in a read-only /docs, access fails with EACCES and the error
  // reads "/docs/a.pdf: Permission denied".
  const int refused = exists ? (S_ISDIR(status.st_mode)             ? EISDIR
                                : ::access(path.c_str(), W_OK) == 0 ? 0
                                                                    : errno)
                             : (::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno);
  if (refused != 0) throw std::runtime_error(path + ": " + std::strerror(refused));
}

// The optional "links": [{printed, target}] of the `command`'s printed file, in document order.
std::vector<PrintedLink> printed_links(const json& args, const char* command) {
  std::vector<PrintedLink> links;
  const auto given = args.find("links");
  // Leaving "links" out and passing null both mean a document without links.
  if (given == args.end() || given->is_null()) return links;
  // The key is checked before it is read, because operator[] on a const object requires the key to
  // exist.
  const auto text = [](const json& link, const char* key) { return link.contains(key) && link[key].is_string(); };
  if (!given->is_array())
    throw std::invalid_argument(error_text::invalid_args(command, "links", "expected a sequence of {printed, target}"));
  for (const json& link : *given) {
    // One malformed entry refuses the whole list instead of being skipped; extra keys in an entry
    // are ignored.
    if (!link.is_object() || !text(link, "printed") || !text(link, "target"))
      throw std::invalid_argument(
          error_text::invalid_args(command, "links", "expected a sequence of {printed, target}"));
    links.push_back({link["printed"].get<std::string>(), link["target"].get<std::string>()});
  }
  return links;
}

}  // namespace

void register_export_service(RouteTable& services, OffMain& workers, std::function<GtkWindow*()> window,
                             const RemoteContent& remote) {
  services.add_service("plugin:export|pdf", [&workers, &remote](const json& args, const ReplyPtr& reply) {
    const std::string html = service_args::required_string(args, "pdf", "html");
    const std::string path = service_args::required_string(args, "pdf", "path");
    std::vector<PrintedLink> links = printed_links(args, "pdf");
    check_output(path);
    print_to_pdf(html, std::move(links), path, workers, remote.refusal(),
                 [reply, path](PagedOutcome outcome, const std::string& error) {
                   std::error_code ignored;
                   if (outcome == PagedOutcome::kDone && std::filesystem::file_size(path, ignored) > 0)
                     return reply->resolve();
                   // A cancelled outcome is rejected here too, and when no reason came along the
                   // text names the path instead.
                   reply->reject(error.empty() ? path + ": the PDF could not be written" : error);
                 });
  });
  services.add_service("plugin:export|print", [window, &workers, &remote](const json& args, const ReplyPtr& reply) {
    const std::string html = service_args::required_string(args, "print", "html");
    std::vector<PrintedLink> links = printed_links(args, "print");
    // The parent window is asked for at each request, so the dialog gets whichever window exists
    // at that moment.
    print_with_dialog(window(), html, std::move(links), workers, remote.refusal(),
                      [reply](PagedOutcome outcome, const std::string& error) {
                        // Cancelling isn't an error for the page: it resolves to false, a sent
                        // document to true, and only a failure rejects.
                        if (outcome == PagedOutcome::kFailed) return reply->reject(error);
                        reply->resolve(outcome == PagedOutcome::kDone);
                      });
  });
}

}  // namespace quillory
