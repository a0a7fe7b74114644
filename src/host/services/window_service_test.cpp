/*
 * Checks the title routes against a local string in place of a real window. Each test builds its
 * own registry, calls through it, and compares both the answer and the string, so a refused call
 * that still changed the title would show.
 */
#include "host/services/window_service.h"

#include <gtest/gtest.h>

#include "host/services/service_test_support.h"

namespace quillory {
namespace {

using testing_support::call;

TEST(WindowService, SetsAndReadsTheTitleButCannotResizeOrClose) {
  std::string title = "Quillory";
  RouteTable registry;
  register_window_service(registry, WindowTitle{[&](const std::string& t) { title = t; }, [&] { return title; }});

  EXPECT_TRUE(call(registry, "plugin:window|set_title", {{"title", "notes.md - Quillory"}}).ok);
  EXPECT_EQ(title, "notes.md - Quillory");
  EXPECT_EQ(call(registry, "plugin:window|title").value, "notes.md - Quillory");

  // None of these names is registered here, so the refusal comes from the registry and not from a
  // handler.
  for (const char* refused : {"plugin:window|set_size", "plugin:window|close", "plugin:cli|cli_matches"})
    EXPECT_EQ(call(registry, refused, {{"title", "x"}}).value,
              std::string("Command ") + refused + " not allowed by ACL");
  EXPECT_EQ(title, "notes.md - Quillory");
}

TEST(WindowService, SetTitleNeedsATitle) {
  std::string title = "Quillory";
  RouteTable registry;
  register_window_service(registry, WindowTitle{[&](const std::string& t) { title = t; }, [&] { return title; }});
  // The error names the command without its "plugin:window|" prefix.
  EXPECT_EQ(call(registry, "plugin:window|set_title").value, "command set_title missing required key title");
  EXPECT_EQ(title, "Quillory");
}

}  // namespace
}  // namespace quillory
