/*
 * Turns the page's JSON into MenuSections and hands them to `show`. The whole argument is checked
 * before anything is shown, so a malformed call throws and leaves the menu as it was.
 */
#include "host/services/menu_service.h"

#include <stdexcept>

#include "commands/error_texts.h"

namespace quillory {
namespace {

using nlohmann::json;

constexpr std::string_view kOperation = "set_file_menu";

MenuSections read_sections(const json& args) {
  if (!args.is_object() || !args.contains("sections"))
    throw std::invalid_argument(error_text::missing_key(kOperation, "sections"));
  const json& given = args["sections"];
  // Builds the exception without throwing it, so each check below has its own throw.
  const auto invalid = [] {
    return std::invalid_argument(
        error_text::invalid_args(kOperation, "sections", "expected a sequence of sequences of {id, label}"));
  };
  if (!given.is_array()) throw invalid();
  MenuSections sections;
  for (const json& section : given) {
    if (!section.is_array()) throw invalid();
    // The reference holds only until the next section is appended, by which time this one is
    // filled. An empty section stays in the list.
    std::vector<MenuItem>& items = sections.emplace_back();
    for (const json& item : section) {
      if (!item.is_object() || !item.contains("id") || !item["id"].is_string() || !item.contains("label") ||
          !item["label"].is_string())
        throw invalid();
      items.push_back({item["id"].get<std::string>(), item["label"].get<std::string>()});
    }
  }
  return sections;
}

}  // namespace

void register_menu_service(RouteTable& services, std::function<void(MenuSections)> show) {
  services.add_service("plugin:menu|set_file_menu", [show = std::move(show)](const json& args, const ReplyPtr& reply) {
    show(read_sections(args));
    reply->resolve();
  });
}

}  // namespace quillory
