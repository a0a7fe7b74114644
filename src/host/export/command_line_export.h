// `quillory --export OUTPUT INPUT` while it runs: the interface is loaded off
// screen in its export mode, asks here for the job ("plugin:export|job":
// {input, output, format}), renders and writes the file as the app's own
// export does, and reports the outcome ("plugin:export|finish" {error}:
// null on success, else the reason). The event loop then ends; a reason is
// printed as one line "quillory: {reason}" and the status is 1.
#pragma once

#include <optional>
#include <string>

#include "host/bridge/route_table.h"
#include "host/startup/cli.h"

namespace quillory {

// The interface's address in its export mode.
inline constexpr std::string_view kExportPage = "index.html#export";

// Why the export cannot start, as the reason of its one line on standard
// error, or nothing: an input that cannot be read as a document ("{input}:
// {system's reason}"; a device, pipe or socket as opening it in the app
// says, "Not a regular file: {input}"), or an output that is the input
// itself, by another name or through a link ("{output}: is the input
// file"). Never waits on the input.
std::optional<std::string> export_refusal(const ExportRequest& request);

class CommandLineExport {
 public:
  // Registers the two services with `services`, which must not outlive this.
  CommandLineExport(RouteTable& services, ExportRequest request);

  // The program's exit status once the event loop has ended.
  int status() const { return status_; }

 private:
  ExportRequest request_;
  int status_ = 1;
};

}  // namespace quillory
