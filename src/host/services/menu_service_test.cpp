/*
 * Calls the File menu route through a real RouteTable, with a lambda in place of the menu that
 * records what it is given. One test follows well-formed sections through; the other checks the
 * error text and code for malformed ones.
 */
#include "host/services/menu_service.h"

#include <gtest/gtest.h>

#include "host/services/service_test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing_support::call;

TEST(MenuService, HandsTheSectionsOnInOrder) {
  RouteTable registry;
  MenuSections shown;
  register_menu_service(registry, [&](MenuSections sections) { shown = std::move(sections); });
  const json exports = {{{"id", "exportHtml"}, {"label", "Export as _HTML..."}},
                        {{"id", "exportPdf"}, {"label", "P_DF"}}};
  // Three sections, of two, no and one items.
  const json args = {{"sections", {exports, json::array(), {{{"id", "print"}, {"label", "_Print..."}}}}}};
  EXPECT_TRUE(call(registry, "plugin:menu|set_file_menu", args).ok);
  // Asserted, not expected, because the lines below index into the sections.
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_EQ(shown[0].size(), 2u);
  EXPECT_EQ(shown[0][1].id, "exportPdf");
  EXPECT_EQ(shown[0][1].label, "P_DF");
  EXPECT_TRUE(shown[1].empty());
  EXPECT_EQ(shown[2][0].label, "_Print...");
}

TEST(MenuService, RefusesSectionsOfAnotherShapeAndShowsNothing) {
  RouteTable registry;
  bool shown = false;
  register_menu_service(registry, [&](MenuSections) { shown = true; });
  const std::string shape =
      "invalid args `sections` for command `set_file_menu`: expected a sequence of sequences of {id, label}";
  // After the missing key, the shape breaks in turn through a string for the sections, a bare
  // string further in, an item without a label and a numeric id.
  const std::pair<json, std::string> cases[] = {
      {json::object(), "command set_file_menu missing required key sections"},
      {{{"sections", "File"}}, shape},
      {{{"sections", {{"exportHtml"}}}}, shape},
      {{{"sections", {{{{"id", "print"}}}}}}, shape},
      {{{"sections", {{{{"id", 1}, {"label", "Print"}}}}}}, shape},
  };
  for (const auto& [args, text] : cases) {
    const auto answered = call(registry, "plugin:menu|set_file_menu", args);
    EXPECT_FALSE(answered.ok) << args;
    EXPECT_EQ(answered.value, text) << args;
    EXPECT_EQ(answered.code, ErrorCode::kInvalidArgs) << args;
  }
  // The flag is shared by all the cases, so this one check covers every refusal.
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace quillory
