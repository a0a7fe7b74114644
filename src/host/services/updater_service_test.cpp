/*
 * Drives the updater's routes end to end against an HTTPS server that serves a manifest and a
 * signed image from a temporary folder. The fixture writes the old image, the new one and the
 * manifest, then registers the service with a configuration pointing at them. A call goes through
 * the route table and spins the GLib main loop until the reply arrives, while scripts from the
 * event hub gather in a list the tests inspect afterwards. An install depends on an earlier check,
 * whose handle id it passes back.
 */
#include "host/services/updater_service.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>

#include "host/bridge/bridge_protocol.h"
#include "updater/test_support.h"

namespace quillory {
namespace {

using namespace updater::testing_support;
using nlohmann::json;

// One reply as the tests see it: `value` holds the result when `ok` is true and the error
// otherwise.
struct Answer {
  bool ok = false;
  json value;
};

// Calls a service and runs the main loop until it answers, as the page's
// bridge would; the work runs on the host's own worker pool.
class UpdaterServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(apps_);
    write_file(appimage_, "old image");
    std::filesystem::permissions(appimage_, std::filesystem::perms(0755));
    MinisignKey key = make_minisign_key(dir_.path(), "maker");
    write_file(served_.path() / "Quillory.AppImage", "new image");
    // The signature is made from the file on disk, so the new image must be written before this.
    json manifest = {{"version", "2.0.0"},
                     {"notes", "Better"},
                     {"url", server_.url("/Quillory.AppImage")},
                     {"signature", sign(key, served_.path() / "Quillory.AppImage")}};
    write_file(served_.path() / "update.json", manifest.dump());

    updater::UpdaterConfig config;
    config.endpoints = {server_.url("/update.json")};
    config.public_key = key.public_key_base64;
    // Older than the manifest's 2.0.0, which is why a check finds a release.
    config.current_version = "1.0.3";
    config.target = {"linux", "x86_64", updater::BundleType::kAppImage};
    // Points at the fixture's own old image, so an install replaces that file and not a real
    // program.
    config.installation = {updater::BundleType::kAppImage, appimage_};
    config.temp_root = dir_.path();
    register_updater_service(routes_, events_, workers_, config);
  }

  Answer call(std::string_view name, const json& args) {
    std::optional<Answer> answer;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    routes_.dispatch(name, args, std::make_shared<Reply>([&](bool ok, const json& value, ErrorCode) {
                       answer = Answer{ok, value};
                       g_main_loop_quit(loop);
                     }));
    // A handler may reply inside dispatch. Quitting a loop that is not yet running has no effect,
    // so running it after that would wait for ever.
    if (!answer) g_main_loop_run(loop);
    g_main_loop_unref(loop);
    // Events posted before the answer are delivered first; flush any stragglers.
    while (g_main_context_iteration(nullptr, FALSE)) {}
    return *answer;
  }

  TempDir dir_;
  TempDir served_;
  HttpsServer server_{served_.path()};
  std::filesystem::path apps_ = dir_.path() / "apps";
  std::filesystem::path appimage_ = apps_ / "Quillory.AppImage";
  WorkerPool workers_;
  RouteTable routes_;
  // Declared before `events_`, whose callback appends here, so the list outlives the hub.
  std::vector<std::string> scripts_;
  EventHub events_{[this](const std::string& script) { scripts_.push_back(script); }};
};

TEST_F(UpdaterServiceTest, ChecksThenInstallsByHandleWithEvents) {
  Answer found = call("plugin:updater|check", json::object());
  ASSERT_TRUE(found.ok) << found.value;
  EXPECT_EQ(found.value["version"], "2.0.0");
  EXPECT_EQ(found.value["currentVersion"], "1.0.3");
  EXPECT_EQ(found.value["notes"], "Better");
  // The manifest carries no date, and the answer says so with null instead of leaving the key out.
  EXPECT_EQ(found.value["date"], nullptr);
  EXPECT_EQ(found.value["rawJson"]["version"], "2.0.0");
  ASSERT_TRUE(found.value["rid"].is_number_integer());

  Answer installed = call("plugin:updater|download_and_install", {{"rid", found.value["rid"]}});
  ASSERT_TRUE(installed.ok) << installed.value;
  EXPECT_EQ(read_file(appimage_), "new image");
  // Started comes first and Finished last, with at least one event between them.
  ASSERT_GE(scripts_.size(), 3u);
  for (const std::string& script : scripts_) EXPECT_NE(script.find(host_event::kUpdateDownload), std::string::npos);
  EXPECT_NE(scripts_.front().find("Started"), std::string::npos);
  EXPECT_NE(scripts_.back().find("Finished"), std::string::npos);

  // A handle serves one install: the same id is refused the second time.
  Answer again = call("plugin:updater|download_and_install", {{"rid", found.value["rid"]}});
  EXPECT_FALSE(again.ok);
}

TEST_F(UpdaterServiceTest, UnknownHandleIsRefused) {
  // No check has run in this test, so no handle has been given out.
  Answer answer = call("plugin:updater|download_and_install", {{"rid", 42}});
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(scripts_.empty());
}

TEST_F(UpdaterServiceTest, CheckFailureRejectsWithTheServiceText) {
  // Replaces the fixture's manifest with one lacking a signature, so the check itself fails and no
  // handle is needed.
  write_file(served_.path() / "update.json", R"({"version":"2.0.0","url":"https://h/p"})");
  Answer answer = call("plugin:updater|check", json::object());
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "the `signature` field was not set on the updater response");
}

}  // namespace
}  // namespace quillory
