/*
 * Checks which file a restart would execute and how exit requests travel from the call to the
 * final status. The end of the event loop is replaced by a counter, and the tests turn the main
 * loop by hand to separate what happens during the call from what happens after it. No restart is
 * requested here, since finish() would then execute a program in place of the test.
 */
#include "host/services/process_service.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "host/services/service_test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing_support::call;

struct TargetCase {
  const char* exe_link;
  const char* appimage;
  const char* target;
};

class RestartTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(RestartTargetTest, RunsTheProgramNowInstalled) {
  EXPECT_EQ(restart_target(GetParam().exe_link, GetParam().appimage), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestartTargetTest,
                         ::testing::Values(TargetCase{"/usr/bin/quillory", "", "/usr/bin/quillory"},
                                           // An installed package replaced the running file.
                                           TargetCase{"/usr/bin/quillory (deleted)", "", "/usr/bin/quillory"},
                                           // Inside an AppImage the executable lives in a mount that goes away.
                                           TargetCase{"/tmp/.mount_quilXY/usr/bin/quillory",
                                                      "/home/me/Quillory.AppImage", "/home/me/Quillory.AppImage"},
                                           TargetCase{"", "", "/proc/self/exe"}));

// Runs the main loop until nothing is pending.
void drain_main_loop() {
  // FALSE keeps the call from waiting, so the loop stops as soon as an iteration finds nothing to
  // dispatch.
  while (g_main_context_iteration(nullptr, FALSE)) {}
}

class ProcessServiceTest : public ::testing::Test {
 protected:
  ProcessServiceTest() {
    register_process_service(registry, control, [this] { ++loop_ended; });
  }
  // Must stay declared before `control`, whose constructor reads it. The array has no closing
  // null, as exactly two entries are copied.
  const char* argv[2] = {"quillory", "notes.md"};
  ProcessControl control{2, argv};
  RouteTable registry;
  int loop_ended = 0;
};

TEST_F(ProcessServiceTest, ExitEndsTheLoopAfterTheCallWithTheRequestedStatus) {
  EXPECT_TRUE(call(registry, "plugin:process|exit", {{"code", 3}}).ok);
  // The ending is only queued at this point, so the page's answer comes first.
  EXPECT_EQ(loop_ended, 0);
  drain_main_loop();
  EXPECT_EQ(loop_ended, 1);
  EXPECT_EQ(control.finish(), 3);
}

TEST_F(ProcessServiceTest, ExitWithoutACodeEndsWithZeroAndASecondRequestClosesNothingMore) {
  EXPECT_TRUE(call(registry, "plugin:process|exit").ok);
  // Sent before the loop has turned, so both requests are pending together and the count below
  // must still be 1.
  EXPECT_TRUE(call(registry, "plugin:process|exit", {{"code", 0}}).ok);
  drain_main_loop();
  EXPECT_EQ(loop_ended, 1);
  EXPECT_EQ(control.finish(), 0);
}

TEST_F(ProcessServiceTest, AMistypedCodeIsRefusedAndTheLoopGoesOn) {
  EXPECT_EQ(call(registry, "plugin:process|exit", {{"code", "3"}}).value,
            "invalid args `code` for command `exit`: invalid type: string, expected a 32-bit integer");
  // Gives a wrongly queued ending the chance to run before the counter is checked.
  drain_main_loop();
  EXPECT_EQ(loop_ended, 0);
}

TEST_F(ProcessServiceTest, WithoutARequestTheProcessEndsWithZero) { EXPECT_EQ(control.finish(), 0); }

}  // namespace
}  // namespace quillory
