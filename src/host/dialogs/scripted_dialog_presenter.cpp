/*
 * Stands in for real dialogs by answering them from a script. Each dialog method describes its
 * options as JSON and passes that to next_answer, then either converts the scripted value to what
 * its callback takes or hands the same options and callback to the fallback presenter. The
 * counters in answered_ are the only state carried from one dialog to the next. A scripted answer
 * reaches the callback before the method returns, so callers can't count on a delay.
 */
#include "host/dialogs/scripted_dialog_presenter.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace quillory {
namespace {

using nlohmann::json;

json filters_json(const std::vector<DialogFilter>& filters) {
  // Starting from an explicit array makes an empty filter list come out as [] instead of null.
  json list = json::array();
  for (const DialogFilter& f : filters) list.push_back({{"name", f.name}, {"extensions", f.extensions}});
  return list;
}

json file_request(const char* dialog, const FileDialogOptions& options) {
  return {{"dialog", dialog},
          {"title", options.title},
          {"filters", filters_json(options.filters)},
          {"defaultPath", options.default_path ? json(*options.default_path) : json(nullptr)},
          {"multiple", options.multiple},
          {"directory", options.directory}};
}

const char* kind_name(MessageKind kind) {
  switch (kind) {
    case MessageKind::warning:
      return "warning";
    case MessageKind::error:
      return "error";
    case MessageKind::info:
      break;
  }
  return "info";
}

// The name is both logged and used to find the entry, so yes_no and ok_cancel boxes draw on
// separate runs of script entries.
const char* message_dialog_name(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::yes_no:
      return "ask";
    case MessageButtons::ok_cancel:
      return "confirm";
    case MessageButtons::ok:
      break;
  }
  return "message";
}

}  // namespace

ScriptedDialogPresenter::ScriptedDialogPresenter(std::filesystem::path script, std::optional<std::filesystem::path> log,
                                                 DialogPresenter& fallback)
    : script_(std::move(script)), log_(std::move(log)), fallback_(fallback) {}

std::optional<json> ScriptedDialogPresenter::next_answer(const std::string& dialog, const json& request) {
  if (log_) {
    std::ofstream out(*log_, std::ios::app);
    out << request.dump() << "\n";
  }
  std::ifstream in(script_);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, malformed or empty text gives a discarded value, which fails the
  // array test below.
  const json script = json::parse(text.str(), nullptr, false);
  if (!script.is_array()) {
    std::cerr << "quillory: the dialog script " << script_ << " is not a JSON array\n";
    return std::nullopt;
  }
  std::size_t seen = 0;
  for (const json& entry : script) {
    if (!entry.is_object() || entry.value("dialog", "") != dialog) continue;
    // The counter moves only on a match, so a dialog sent to the fallback uses up no entry. With
    // entries open, ask, open and one "open" already answered, the first entry has seen 0, the
    // third has seen 1 and is taken, and the counter becomes 2. Entries already used must stay in
    // the file, since position is what counts.
    if (seen++ == answered_[dialog]) {
      ++answered_[dialog];
      // An entry without "answer" yields JSON null, which still counts as an answer; only nullopt
      // leads to the fallback.
      return entry.value("answer", json());
    }
  }
  return std::nullopt;
}

void ScriptedDialogPresenter::choose_files(const FileDialogOptions& options,
                                           std::function<void(std::vector<std::string>)> done) {
  std::optional<json> answer = next_answer("open", file_request("open", options));
  if (!answer) return fallback_.choose_files(options, std::move(done));
  std::vector<std::string> paths;
  // A null or any other unexpected type leaves the list empty, and the callback gets that as a
  // cancelled choice.
  if (answer->is_string()) paths.push_back(answer->get<std::string>());
  if (answer->is_array())
    for (const json& p : *answer)
      if (p.is_string()) paths.push_back(p.get<std::string>());
  done(std::move(paths));
}

void ScriptedDialogPresenter::choose_save_path(const FileDialogOptions& options,
                                               std::function<void(std::optional<std::string>)> done) {
  std::optional<json> answer = next_answer("save", file_request("save", options));
  if (!answer) return fallback_.choose_save_path(options, std::move(done));
  done(answer->is_string() ? std::optional<std::string>(answer->get<std::string>()) : std::nullopt);
}

void ScriptedDialogPresenter::show_message(const MessageDialogOptions& options, std::function<void(bool)> done) {
  const char* dialog = message_dialog_name(options.buttons);
  const json request = {
      {"dialog", dialog}, {"title", options.title}, {"message", options.message}, {"kind", kind_name(options.kind)}};
  std::optional<json> answer = next_answer(dialog, request);
  if (!answer) return fallback_.show_message(options, std::move(done));
  // The type is tested first because get<bool>() throws on anything else; null, 1 and "yes" all
  // report false.
  done(answer->is_boolean() && answer->get<bool>());
}

void ScriptedDialogPresenter::ask_choice(const ChoiceDialogOptions& options,
                                         std::function<void(std::optional<std::size_t>)> done) {
  const json request = {{"dialog", "choose"},
                        {"title", options.title},
                        {"message", options.message},
                        {"kind", kind_name(options.kind)},
                        {"buttons", options.buttons}};
  std::optional<json> answer = next_answer("choose", request);
  if (!answer) return fallback_.ask_choice(options, std::move(done));
  // With buttons Save, Discard, Cancel, the answer "Discard" reports 1. A label matching no button
  // leaves this empty, just like a dismissal.
  std::optional<std::size_t> chosen;
  if (answer->is_string()) {
    for (std::size_t i = 0; i < options.buttons.size(); ++i)
      if (options.buttons[i] == answer->get<std::string>()) chosen = i;
  }
  done(chosen);
}

}  // namespace quillory
