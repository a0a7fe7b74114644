/*
 * Turns the page's JSON arguments into option structs, passes them to the presenter with a
 * callback, and settles the reply from that callback. The options are read in full before the
 * presenter is called, so bad arguments throw out of the handler and no dialog appears. A
 * cancelled file dialog or a dismissed choice resolves with null rather than rejecting. The
 * callbacks hold their own copy of the reply, because the answer may come long after the handler
 * has returned.
 */
#include "host/dialogs/dialog_service.h"

#include <cctype>
#include <stdexcept>

#include "commands/error_texts.h"
#include "host/bridge/service_args.h"

namespace quillory {
namespace {

using nlohmann::json;

// Missing or null `filters` gives an empty list; anything else but an array is refused. One bad
// item throws, so a partial list is never returned. `operation` is there to name the command in
// error texts.
std::vector<DialogFilter> read_filters(const json& args, std::string_view operation) {
  std::vector<DialogFilter> filters;
  // The order matters: nlohmann::json leaves indexing a const object by a missing key undefined,
  // so contains has to come first.
  if (!args.is_object() || !args.contains("filters") || args["filters"].is_null()) return filters;
  const json& list = args["filters"];
  if (!list.is_array())
    throw std::invalid_argument(error_text::invalid_args(operation, "filters", "expected a sequence"));
  for (const json& item : list) {
    filters.push_back({service_args::required_string(item, operation, "name"),
                       service_args::required_strings(item, operation, "extensions")});
  }
  return filters;
}

FileDialogOptions read_file_options(const json& args, std::string_view operation) {
  FileDialogOptions options;
  options.title = service_args::optional_string(args, operation, "title").value_or("");
  options.filters = read_filters(args, operation);
  options.default_path = service_args::optional_string(args, operation, "defaultPath");
  return options;
}

// A missing kind counts as info, but an unknown one such as `fatal` throws instead of falling back
// to it.
MessageKind read_kind(const json& args, std::string_view operation) {
  const std::string kind = service_args::optional_string(args, operation, "kind").value_or("info");
  if (kind == "info") return MessageKind::info;
  if (kind == "warning") return MessageKind::warning;
  if (kind == "error") return MessageKind::error;
  throw std::invalid_argument(
      error_text::invalid_args(operation, "kind", "unknown variant `" + kind + "`, expected info, warning or error"));
}

MessageDialogOptions read_message_options(const json& args, std::string_view operation, MessageButtons buttons) {
  MessageDialogOptions options;
  options.message = service_args::required_string(args, operation, "message");
  options.title = service_args::optional_string(args, operation, "title").value_or("");
  options.buttons = buttons;
  options.kind = read_kind(args, operation);
  return options;
}

ChoiceDialogOptions read_choice_options(const json& args) {
  ChoiceDialogOptions options;
  options.message = service_args::required_string(args, "choose", "message");
  options.title = service_args::optional_string(args, "choose", "title").value_or("");
  options.kind = read_kind(args, "choose");
  options.buttons = service_args::required_strings(args, "choose", "buttons");
  // A dialog without buttons could only be dismissed, so an empty list is refused here.
  if (options.buttons.empty())
    throw std::invalid_argument(error_text::invalid_args("choose", "buttons", "expected at least one button"));
  return options;
}

}  // namespace

// Letters become a set of both cases and other characters are copied as they are: `mp4` gives
// `*.[mM][pP]4`.
std::string extension_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    // isalpha, tolower and toupper are undefined for negative values, which a plain char outside
    // ASCII can have.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void register_dialog_service(RouteTable& services, DialogPresenter& presenter) {
  services.add_service("plugin:dialog|open", [&presenter](const json& args, const ReplyPtr& reply) {
    FileDialogOptions options = read_file_options(args, "open");
    options.multiple = service_args::optional_bool(args, "open", "multiple").value_or(false);
    options.directory = service_args::optional_bool(args, "open", "directory").value_or(false);
    // Copied out because the callback may run after `options` is gone.
    const bool multiple = options.multiple;
    presenter.choose_files(options, [reply, multiple](std::vector<std::string> paths) {
      // Tested before `multiple`, so that cancelling answers null and not an empty array.
      if (paths.empty()) {
        reply->resolve(nullptr);
      } else if (multiple) {
        reply->resolve(paths);
      } else {
        reply->resolve(paths.front());
      }
    });
  });
  services.add_service("plugin:dialog|save", [&presenter](const json& args, const ReplyPtr& reply) {
    presenter.choose_save_path(read_file_options(args, "save"), [reply](std::optional<std::string> path) {
      if (path) {
        reply->resolve(*path);
      } else {
        reply->resolve(nullptr);
      }
    });
  });
  // Makes the handlers of ask and confirm, which differ in name and buttons alone. `operation` is
  // captured as a view, so it must point to text that outlives the handler, as the literals below
  // do.
  auto question = [&presenter](std::string_view operation, MessageButtons buttons) {
    return [&presenter, operation, buttons](const json& args, const ReplyPtr& reply) {
      presenter.show_message(read_message_options(args, operation, buttons),
                             [reply](bool yes) { reply->resolve(yes); });
    };
  };
  services.add_service("plugin:dialog|ask", question("ask", MessageButtons::yes_no));
  services.add_service("plugin:dialog|confirm", question("confirm", MessageButtons::ok_cancel));
  // Answers the chosen button's label, or null when the dialog was dismissed.
  services.add_service("plugin:dialog|choose", [&presenter](const json& args, const ReplyPtr& reply) {
    ChoiceDialogOptions options = read_choice_options(args);
    std::vector<std::string> labels = options.buttons;
    presenter.ask_choice(options, [reply, labels = std::move(labels)](std::optional<std::size_t> chosen) {
      // The index comes from the presenter, so it is checked before use; one out of range answers
      // null, like a dismissal.
      if (chosen && *chosen < labels.size()) {
        reply->resolve(labels[*chosen]);
      } else {
        reply->resolve(nullptr);
      }
    });
  });
  services.add_service("plugin:dialog|message", [&presenter](const json& args, const ReplyPtr& reply) {
    // The bool is dropped: a message box answers null however it was closed.
    presenter.show_message(read_message_options(args, "message", MessageButtons::ok),
                           [reply](bool) { reply->resolve(nullptr); });
  });
}

}  // namespace quillory
