// store_draft and load_drafts: the unsaved text of open documents, kept in
// the per-user state folder so that it outlives the process. Each draft is
// one small JSON file written atomically (file_io.h) the moment the
// interface sends it: once the call has answered, killing every process of
// the application loses nothing. Read back, a draft is checked to hold a
// document (its text, its caret, each field of its type) before the
// interface may restore it.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app_handle.h"
#include "result.h"

namespace quillory {

// Keeps `draft` under `name`, replacing what that name held; a null draft
// removes it. Answers "ok".
Result<std::string> store_draft(const AppHandle& app, const std::string& name, const nlohmann::json& draft);

// Every kept draft as {"name", "draft"}, in no particular order. A draft
// file that is not JSON, or does not hold a well-formed document, is set
// aside (renamed to "{file}.corrupt", never deleted) and not returned, so
// that it is never restored; one damaged draft must not cost the others. A
// file that cannot be read now is skipped. No folder yet means no drafts.
Result<nlohmann::json> load_drafts(const AppHandle& app);

// The state folder (XDG_STATE_HOME when absolute, else ~/.local/state)
// joined with the application's identifier and "drafts".
std::optional<std::string> drafts_folder(const AppHandle& app);

}  // namespace quillory
