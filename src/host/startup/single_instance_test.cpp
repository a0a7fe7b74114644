/*
 * Plays several starts of the program against each other: one claim stands for the running
 * instance, and another, made on a thread or in a forked process, for a later start. Handed-over
 * paths reach the first claim's callback as the main context is iterated, so the tests turn that
 * context by hand, under a 20-second deadline. Each test that makes a claim has a runtime folder
 * of its own, which keeps sockets and lock files apart. The last argument of claim is false where
 * the socket folder is tested and true where a bus is.
 */
#include "host/startup/single_instance.h"

#include <gio/gio.h>
#include <glib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

namespace quillory {
namespace {

namespace fs = std::filesystem;

struct TempRuntime {
  fs::path path;
  TempRuntime() {
    std::string pattern = (fs::temp_directory_path() / "quillory-run-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name only
    // after this call.
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~TempRuntime() { fs::remove_all(path); }
};

// A later start, run on a thread of its own while this one serves the
// running instance from the main context, as the window's loop does.
SingleInstance::Claim start_again(const fs::path& runtime, const std::vector<std::string>& paths) {
  // Written by the later thread and polled by the loop below; claim needs no such care, as it is
  // read only after the join.
  std::atomic<bool> done = false;
  SingleInstance::Claim claim;
  std::thread later([&] {
    claim = SingleInstance::claim(
        "app.quillory.test_unit", runtime, "app.quillory", paths, [](const auto&) {}, false);
    done = true;
  });
  // The iteration must not block: setting done does not wake the main context, so a blocking turn
  // could sleep past both conditions. The deadline ends only the serving; the join still waits for
  // the claim to return.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
  later.join();
  return claim;
}

TEST(SingleInstance, ALaterStartHandsItsFilesToTheRunningOne) {
  // Declared first and so destroyed last: the folder and the list the callback fills both outlive
  // the instance.
  TempRuntime runtime;
  std::vector<std::vector<std::string>> opened;
  SingleInstance::Claim first = SingleInstance::claim(
      "app.quillory.test_unit", runtime.path, "app.quillory", {}, [&](const auto& paths) { opened.push_back(paths); },
      false);
  ASSERT_FALSE(first.handed_over);
  ASSERT_TRUE(first.instance);
  // The test did not make this folder, so claim did. Masking with 0777 drops the file type bits
  // and leaves 0700, access for the owner alone.
  struct stat folder {};
  ASSERT_EQ(::stat((runtime.path / "app.quillory").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  EXPECT_TRUE(start_again(runtime.path, {"/home/u/b.md", "/home/u/ß c.md"}).handed_over);
  // A start without files is handed over too and arrives as an empty list, which is why two
  // entries are expected below.
  EXPECT_TRUE(start_again(runtime.path, {}).handed_over);
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"/home/u/b.md", "/home/u/ß c.md"}, {}}));
}

TEST(SingleInstance, ABusyInstanceTakesTheFilesOnceItServesAgainAndNoSecondOneStarts) {
  TempRuntime runtime;
  std::vector<std::vector<std::string>> opened;
  SingleInstance::Claim first = SingleInstance::claim(
      "app.quillory.test_unit", runtime.path, "app.quillory", {}, [&](const auto& paths) { opened.push_back(paths); },
      false);
  ASSERT_TRUE(first.instance);
  // The running instance serves nothing while the later start runs.
  SingleInstance::Claim later;
  std::thread([&] {
    later = SingleInstance::claim(
        "app.quillory.test_unit", runtime.path, "app.quillory", {"/home/u/b.md"}, [](const auto&) {}, false);
  }).join();
  // Handed over means passed on, not yet opened: the callback gets the path in the loop below,
  // once the main context turns again.
  EXPECT_TRUE(later.handed_over);
  EXPECT_FALSE(later.instance);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (opened.empty() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"/home/u/b.md"}}));
}

TEST(SingleInstance, AnInstanceThatEndsWithoutAnsweringLeavesTheLaterStartToRunItself) {
  TempRuntime runtime;
  SingleInstance::Claim first = SingleInstance::claim(
      "app.quillory.test_unit", runtime.path, "app.quillory", {}, [](const auto&) {}, false);
  SingleInstance::Claim later;
  std::thread starting([&] {
    later = SingleInstance::claim(
        "app.quillory.test_unit", runtime.path, "app.quillory", {"/home/u/b.md"}, [](const auto&) {}, false);
  });
  // The running instance is on its way out: it serves nothing more and ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Ends the instance without a turn of the main context, so the other claim gets no answer and
  // has to become the instance itself.
  first.instance.reset();
  starting.join();
  EXPECT_FALSE(later.handed_over);
  EXPECT_TRUE(later.instance);
  // A third start now finds the second one serving, which shows that it took over fully.
  EXPECT_TRUE(start_again(runtime.path, {"/c.md"}).handed_over);
}

TEST(SingleInstance, ASocketLeftByAnEndedInstanceIsTakenOver) {
  TempRuntime runtime;
  fs::create_directory(runtime.path / "app.quillory");
  // The mode create_directory gives depends on the umask; replacing it sets exactly 0700, so that
  // the leftover socket is what is tested and not the folder's mode.
  fs::permissions(runtime.path / "app.quillory", fs::perms::owner_all, fs::perm_options::replace);
  {
    // A socket nobody listens on any more, as a killed instance leaves it.
    const std::string path = (runtime.path / "app.quillory" / "app.quillory.test_unit.socket").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // bind creates the socket file and close does not remove it. With no listen in between, a
    // connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    // And the lock file it held while it lived.
    std::ofstream(runtime.path / "app.quillory" / "app.quillory.test_unit.running").put('x');
  }
  SingleInstance::Claim first = SingleInstance::claim(
      "app.quillory.test_unit", runtime.path, "app.quillory", {"/a.md"}, [](const auto&) {}, false);
  EXPECT_FALSE(first.handed_over);
  EXPECT_TRUE(start_again(runtime.path, {"/b.md"}).handed_over);
}

TEST(SingleInstance, AFolderOthersMayEnterIsNotTrusted) {
  TempRuntime runtime;
  fs::create_directory(runtime.path / "app.quillory");
  // Mode 0701: others cannot list the folder but can pass through it, which is enough for claim to
  // make no socket there.
  fs::permissions(runtime.path / "app.quillory", fs::perms::owner_all | fs::perms::others_exec,
                  fs::perm_options::replace);
  SingleInstance::Claim first = SingleInstance::claim(
      "app.quillory.test_unit", runtime.path, "app.quillory", {}, [](const auto&) {}, false);
  EXPECT_FALSE(first.handed_over);
  EXPECT_FALSE(fs::exists(runtime.path / "app.quillory" / "app.quillory.test_unit.socket"));
  // With no socket and no bus there is no way to hand over, so the second start runs by itself as
  // well.
  EXPECT_FALSE(start_again(runtime.path, {"/b.md"}).handed_over);
}

TEST(SingleInstance, WithASessionBusTheBusCarriesTheFiles) {
  // A private bus; the socket folder is not trusted, so only the bus can carry the files.
  GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  // Puts the private bus's address into the environment, so it has to come before the fork for the
  // child to inherit it.
  g_test_dbus_up(bus);
  TempRuntime runtime;
  fs::create_directory(runtime.path / "app.quillory");
  fs::permissions(runtime.path / "app.quillory", fs::perms::all, fs::perm_options::replace);

  // The later start is another process, forked before this one touches the
  // bus, and told when to go.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t later = ::fork();
  // The child blocks until the parent has made its claim. Its exit code carries the result: 0
  // handed over, 1 not, 3 no go signal. _exit skips destructors, so the child does not delete the
  // runtime folder the parent is still using.
  if (later == 0) {
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(3);
    const SingleInstance::Claim claim = SingleInstance::claim(
        "app.quillory.test_bus", runtime.path, "app.quillory", {"/home/u/b.md"}, [](const auto&) {}, true);
    ::_exit(claim.handed_over ? 0 : 1);
  }
  std::vector<std::vector<std::string>> opened;
  SingleInstance::Claim first = SingleInstance::claim(
      "app.quillory.test_bus", runtime.path, "app.quillory", {}, [&](const auto& paths) { opened.push_back(paths); },
      true);
  ASSERT_FALSE(first.handed_over);
  ASSERT_EQ(::write(go[1], "x", 1), 1);

  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The child's exit and the callback may come in either order, so the loop waits for both.
  // WNOHANG keeps the main context turning, and a child already reaped is not waited for again.
  while ((ended == 0 || opened.empty()) && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    if (ended == 0) ended = ::waitpid(later, &status, WNOHANG);
  }
  if (ended == 0) ::kill(later, SIGKILL);
  EXPECT_EQ(ended, later);
  // status starts as 0, which alone would read as a normal exit; the check of ended above shows
  // whether the child was really reaped.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"/home/u/b.md"}}));
  ::close(go[0]);
  ::close(go[1]);
  // g_test_dbus_down waits for the shared session connection to be released, so the instance goes
  // first.
  first.instance.reset();
  g_test_dbus_down(bus);
  g_object_unref(bus);
}

TEST(SingleInstance, TestKeysBecomeApplicationIdsOfTheirOwn) {
  EXPECT_EQ(test_instance_id("app.quillory", "one-window"), "app.quillory.test_one_window");
  // Dots in the key are replaced as well, so a key adds a single element to the id.
  EXPECT_EQ(test_instance_id("app.quillory", "a.b/c"), "app.quillory.test_a_b_c");
}

}  // namespace
}  // namespace quillory
