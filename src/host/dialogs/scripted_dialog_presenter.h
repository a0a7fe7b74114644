// Answers dialogs from a script file, for end-to-end runs only (the host
// installs it only in automation mode). The file is a JSON array of
// {"dialog": "open"|"save"|"ask"|"confirm"|"choose"|"message", "answer": ...}; the
// n-th dialog of a kind takes the n-th entry of that kind. It is read again
// at every dialog, so a test may append entries while the app runs. A
// dialog with no entry left is shown for real by the fallback presenter.
// Answers: open takes a path, a list of paths or null (cancel); save a path
// or null; ask and confirm a boolean; choose a button's label or null
// (dismissed); message anything.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/dialogs/dialog_service.h"

namespace quillory {

class ScriptedDialogPresenter : public DialogPresenter {
 public:
  // With `log`, every dialog the app asks for is appended to it as one JSON
  // line ({"dialog", "title", "message", "kind", "buttons", "filters",
  // "defaultPath", "multiple", "directory"}), answered from the script or not.
  ScriptedDialogPresenter(std::filesystem::path script, std::optional<std::filesystem::path> log,
                          DialogPresenter& fallback);

  void choose_files(const FileDialogOptions& options, std::function<void(std::vector<std::string>)> done) override;
  void choose_save_path(const FileDialogOptions& options,
                        std::function<void(std::optional<std::string>)> done) override;
  void show_message(const MessageDialogOptions& options, std::function<void(bool)> done) override;
  void ask_choice(const ChoiceDialogOptions& options, std::function<void(std::optional<std::size_t>)> done) override;

 private:
  // The scripted answer for the next dialog of `dialog`, if the script has one.
  std::optional<nlohmann::json> next_answer(const std::string& dialog, const nlohmann::json& request);

  std::filesystem::path script_;
  std::optional<std::filesystem::path> log_;
  DialogPresenter& fallback_;
  std::map<std::string, std::size_t> answered_;
};

}  // namespace quillory
