/*
 * Runs the updater against a real HTTPS server on loopback, with packages signed by real minisign
 * keys and an AppImage installation made of plain files in a scratch folder. UpdaterTest holds the
 * server and key for a whole suite and rebuilds the installation and configuration for each test.
 * Tests publish files into the served folder, point config_ at them and call check(). DownloadTest
 * adds a wrapper around download_and_install() that records the events and looks at the private
 * folder during and after the call.
 */
#include "updater/updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "updater/test_support.h"
#include "updater/texts.h"

namespace quillory::updater {
namespace {

using namespace testing_support;

// Runs no program: the AppImage installation needs none.
class NoCommands : public CommandRunner {
 public:
  bool has_program(std::string_view) override { return false; }
  Result<CommandOutcome> run(const std::vector<std::string>& argv, std::string_view) override {
    // Marks the test as failed but lets it continue; the error returned below then ends the
    // installation.
    ADD_FAILURE() << "unexpected command " << argv.front();
    return Error{"unexpected"};
  }
};

// The static members are shared by the tests of one suite. GoogleTest calls SetUpTestSuite for
// each derived fixture's suite as well, so UpdaterVersionTest and DownloadTest each get a server,
// key and request log of their own.
class UpdaterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    served_ = new TempDir();
    keys_ = new TempDir();
    key_ = new MinisignKey(make_minisign_key(keys_->path(), "maker"));
    // Trusted by default, so this also points SSL_CERT_FILE at the new authority before a test
    // makes a request.
    server_ = new HttpsServer(served_->path());
  }
  static void TearDownTestSuite() {
    // The server goes first because it serves from the folder deleted last.
    delete server_;
    delete key_;
    delete keys_;
    delete served_;
  }

  // Gives each test a working configuration for version 1.0.3 as an x86_64 AppImage, without
  // endpoints; a test then changes just what it is about.
  void SetUp() override {
    std::filesystem::create_directory(apps_);
    std::filesystem::create_directory(temp_root_);
    write_file(appimage_, "old image");
    std::filesystem::permissions(appimage_, std::filesystem::perms(0755));
    config_.public_key = key_->public_key_base64;
    config_.current_version = "1.0.3";
    config_.target = {"linux", "x86_64", BundleType::kAppImage};
    config_.installation = {BundleType::kAppImage, appimage_};
    // Lies beside apps_ under dir_, so the download folder and the AppImage share a file system
    // and a test can look for leftovers here.
    config_.temp_root = temp_root_;
  }

  // A unique file name under the served folder for this test.
  std::string name(std::string_view suffix) const {
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterized tests contain a slash, which would mean a subfolder:
    // "ComparesWithTheRunningVersion/0" with ".json" becomes
    // "ComparesWithTheRunningVersion_0.json". The same suffix within one test gives the same name,
    // so publishing again replaces the file.
    std::replace(test.begin(), test.end(), '/', '_');
    return test + std::string(suffix);
  }

  // Publishes a package signed by `signer` and returns its url and signature.
  std::pair<std::string, std::string> publish_package(std::string_view content, const MinisignKey& signer) {
    std::string file = name(".AppImage");
    write_file(served_->path() / file, content);
    // The file must be written before this line, as sign() reads it from disk. It also leaves a
    // .minisig file in the served folder.
    return {server_->url("/" + file), sign(signer, served_->path() / file)};
  }

  std::string publish_manifest(const nlohmann::json& manifest) {
    std::string file = name(".json");
    write_file(served_->path() / file, manifest.dump());
    return server_->url("/" + file);
  }

  // Publishes the manifest and makes it the only endpoint, replacing what config_ had.
  Result<std::optional<Update>> check_manifest(const nlohmann::json& manifest) {
    config_.endpoints = {publish_manifest(manifest)};
    return check(config_);
  }

  // A manifest with one package at its top level instead of a `platforms` object. The default url
  // is not meant to be reached: check() passes it on without fetching the package.
  static nlohmann::json release(std::string version, std::string url = "https://example.invalid/p",
                                std::string signature = "c2ln") {
    return {{"version", version}, {"url", url}, {"signature", signature}};
  }

  static TempDir* served_;
  static TempDir* keys_;
  static MinisignKey* key_;
  static HttpsServer* server_;

  // Has to be declared before the paths below, whose initializers use it in declaration order.
  TempDir dir_;
  std::filesystem::path apps_ = dir_.path() / "apps";
  std::filesystem::path appimage_ = apps_ / "Quillory.AppImage";
  std::filesystem::path temp_root_ = dir_.path() / "tmp";
  UpdaterConfig config_;
};

TempDir* UpdaterTest::served_ = nullptr;
TempDir* UpdaterTest::keys_ = nullptr;
MinisignKey* UpdaterTest::key_ = nullptr;
HttpsServer* UpdaterTest::server_ = nullptr;

TEST_F(UpdaterTest, NoContentMeansNoUpdate) {
  config_.endpoints = {server_->url("/status/204")};
  auto found = check(config_);
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_FALSE(found.value().has_value());
  // Exactly one entry proves that one request was made. The log covers the whole suite, so another
  // test in it asking for this path would break the comparison.
  EXPECT_EQ(server_->accept_headers("/status/204"), std::vector<std::string>{"application/json"});
}

struct VersionCase {
  const char* manifest_version;
  const char* found;  // the update's version, or null for none
};

// A parameterized test needs a fixture with the parameter interface; deriving from UpdaterTest
// keeps its helpers.
class UpdaterVersionTest : public UpdaterTest, public testing::WithParamInterface<VersionCase> {};

TEST_P(UpdaterVersionTest, ComparesWithTheRunningVersion) {
  auto found = check_manifest(release(GetParam().manifest_version));
  ASSERT_TRUE(found.ok()) << found.error();
  if (GetParam().found == nullptr) {
    EXPECT_FALSE(found.value().has_value());
  } else {
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->version, GetParam().found);
    EXPECT_EQ(found.value()->current_version, "1.0.3");
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, UpdaterVersionTest,
                         testing::Values(VersionCase{"1.0.3", nullptr}, VersionCase{"v1.0.3", nullptr},
                                         VersionCase{"1.0.2", nullptr}, VersionCase{"1.0.4-beta.1", "1.0.4-beta.1"},
                                         VersionCase{"v1.0.10", "1.0.10"}, VersionCase{"1.1.0", "1.1.0"}));

TEST_F(UpdaterTest, FoundUpdateCarriesTheManifest) {
  nlohmann::json manifest = {{"version", "2.0.0"},
                             {"notes", "New things"},
                             {"pub_date", "2025-01-02T03:04:05Z"},
                             {"platforms",
                              {{"linux-x86_64-appimage", {{"url", "https://h/app"}, {"signature", "c2ln"}}},
                               {"linux-x86_64", {{"url", "https://h/plain"}, {"signature", "c2ln"}}}}}};
  auto found = check_manifest(manifest);
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found.value().has_value());
  const Update& update = *found.value();
  EXPECT_EQ(update.notes, "New things");
  EXPECT_EQ(update.date, "2025-01-02T03:04:05Z");
  EXPECT_EQ(update.download_url, "https://h/app");
  EXPECT_EQ(update.raw_json, manifest);
}

// A release host may move its feed: redirects between https addresses are
// followed up to five hops, and one to plain http is refused before it is
// requested.
TEST_F(UpdaterTest, FollowsHttpsRedirectsOfTheFeed) {
  const std::string file = name(".json");
  write_file(served_->path() / file,
             nlohmann::json{{"version", "2.0.0"}, {"url", "https://h/app"}, {"signature", "c2ln"}}.dump());
  // One hop is the simple case and five is the longest chain still followed; the next test shows
  // six failing.
  for (int hops : {1, 5}) {
    config_.endpoints = {server_->url("/redirect/" + std::to_string(hops) + "/" + file)};
    auto found = check(config_);
    ASSERT_TRUE(found.ok()) << hops << ": " << found.error();
    ASSERT_TRUE(found.value().has_value()) << hops;
    EXPECT_EQ(found.value()->download_url, "https://h/app");
  }
}

TEST_F(UpdaterTest, RefusesRedirectsThatLeaveHttpsOrNeverEnd) {
  const std::string file = name(".json");
  // An empty object is not a release, so following a redirect to it by mistake would give a
  // different error from those expected below.
  write_file(served_->path() / file, "{}");
  const std::string insecure = server_->url("/insecure/" + file);
  const std::string plain = "http" + insecure.substr(std::string("https").size());
  const std::string plain_target = plain.substr(0, plain.find("/insecure/")) + "/" + file;

  config_.endpoints = {insecure};
  auto refused = check(config_);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), text::insecure_redirect(insecure, plain_target));
  EXPECT_NE(refused.error().find("leaves https"), std::string::npos);

  const std::string endless = server_->url("/redirect/6/" + file);
  config_.endpoints = {endless};
  auto gave_up = check(config_);
  ASSERT_FALSE(gave_up.ok());
  // The message names the address first asked for, not the last hop, and the limit of five.
  EXPECT_EQ(gave_up.error(), text::too_many_redirects(endless, 5));
}

// With 1.0.3 running, 2.0.0 is newer and 1.0.0 older, yet both must fail alike because check()
// picks the package before it compares versions. The error lists the keys in the order tried.
TEST_F(UpdaterTest, FailsWhenNoPlatformKeyMatchesEvenForAnOlderRelease) {
  for (const char* version : {"2.0.0", "1.0.0"}) {
    auto found = check_manifest(
        {{"version", version}, {"platforms", {{"linux-aarch64", {{"url", "https://h/a"}, {"signature", "c2ln"}}}}}});
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error(), text::platforms_not_found("`linux-x86_64-appimage`, `linux-x86_64`"));
  }
}

TEST_F(UpdaterTest, FailsWithoutASignature) {
  auto found = check_manifest({{"version", "2.0.0"}, {"url", "https://h/p"}});
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), text::kSignatureNotSet);
}

TEST_F(UpdaterTest, FillsPlaceholdersInTheEndpoint) {
  std::filesystem::create_directories(served_->path() / "linux" / "x86_64" / "appimage");
  // The only place this manifest exists, so the check succeeds only if the target, architecture,
  // bundle type and version were all filled in.
  write_file(served_->path() / "linux/x86_64/appimage/1.0.3.json", release("2.0.0").dump());
  // The bundle type's braces are percent-encoded to show that this spelling of a placeholder is
  // filled in too.
  config_.endpoints = {server_->url("/{{target}}/{{arch}}/%7B%7Bbundle_type%7D%7D/{{current_version}}.json")};
  auto found = check(config_);
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_TRUE(found.value().has_value());
}

// Covers what happens when endpoints fail: which failures move on to the next one, and which error
// is left when none works.
TEST_F(UpdaterTest, EndpointListRules) {
  const std::string good = publish_manifest(release("2.0.0"));
  // A suffix of its own keeps this file from replacing the good manifest published above.
  write_file(served_->path() / name("-broken.json"), "{not json");
  const std::string broken = server_->url("/" + name("-broken.json"));
  const std::string unreachable = "https://127.0.0.1:1/update.json";

  config_.endpoints = {server_->url("/status/500"), good};
  auto second = check(config_);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_TRUE(second.value().has_value());

  // Bad statuses alone leave no remembered error, so the general text is reported.
  config_.endpoints = {server_->url("/status/500"), server_->url("/status/404")};
  auto statuses = check(config_);
  ASSERT_FALSE(statuses.ok());
  EXPECT_EQ(statuses.error(), text::kNoValidRelease);

  // The parse error of the first endpoint must survive the 503 of the second.
  config_.endpoints = {broken, server_->url("/status/503")};
  auto remembered = check(config_);
  ASSERT_FALSE(remembered.ok());
  EXPECT_TRUE(remembered.error().starts_with("failed to deserialize update response: ")) << remembered.error();

  config_.endpoints = {unreachable};
  auto network = check(config_);
  ASSERT_FALSE(network.ok());
  // A failed connection is remembered as well, so its own message is returned instead of the
  // general one.
  EXPECT_NE(network.error(), text::kNoValidRelease);
}

TEST_F(UpdaterTest, RefusesInsecureOrMissingEndpoints) {
  // The first endpoint would offer an update, so the error shows that the whole list is checked
  // before a request is made.
  config_.endpoints = {publish_manifest(release("2.0.0")), "http://127.0.0.1:1/update.json"};
  auto insecure = check(config_);
  ASSERT_FALSE(insecure.ok());
  EXPECT_EQ(insecure.error(), text::kInsecureEndpoint);

  config_.endpoints.clear();
  auto none = check(config_);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), text::kNoEndpoints);
}

TEST_F(UpdaterTest, UntrustedCertificateFailsTheCheck) {
  TempDir root;
  write_file(root.path() / "update.json", release("2.0.0").dump());
  // This server's authority is not put into SSL_CERT_FILE, so the connection fails although the
  // manifest is valid. Declared after `root`, it stops before its folder is removed.
  HttpsServer stranger(root.path(), /*trusted=*/false);
  config_.endpoints = {stranger.url("/update.json")};
  auto found = check(config_);
  ASSERT_FALSE(found.ok());
  // The general text would mean that the server had answered; a failed connection gives an error
  // of its own.
  EXPECT_NE(found.error(), text::kNoValidRelease);
}

// What one download_and_install call reported.
struct Attempt {
  Result<Done> outcome = Done{};
  std::vector<DownloadEvent> events;
  // Judged when Started arrives, since the folder is gone once the call returns.
  bool private_folder_seen = false;
};

class DownloadTest : public UpdaterTest {
 protected:
  // Runs a complete download and installation with the current config_ and keeps the outcome, so a
  // test can examine failures as well as successes.
  Attempt download(const Update& update) {
    Attempt run;
    NoCommands runner;
    run.outcome = download_and_install(
        config_, update,
        [&](const DownloadEvent& e) {
          if (e.kind == DownloadEvent::Kind::kStarted) {
            for (const auto& entry : std::filesystem::directory_iterator(temp_root_)) {
              struct stat st {};
              stat(entry.path().c_str(), &st);
              // Requires a directory with exactly mode 0700. SetUp() makes temp_root_ empty, so
              // the entry found here is the updater's own.
              run.private_folder_seen = S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700;
            }
          }
          run.events.push_back(e);
        },
        runner);
    // Checked after every attempt, so tests of failures cover the clean-up too.
    EXPECT_TRUE(std::filesystem::is_empty(temp_root_)) << "the private folder was left behind";
    return run;
  }

  // Builds an Update by hand, so download tests need no manifest and can pair a url with a
  // signature that does not belong to it.
  static Update update_for(std::string url, std::string signature) {
    Update update;
    update.version = "2.0.0";
    update.current_version = "1.0.3";
    update.download_url = std::move(url);
    update.signature = std::move(signature);
    return update;
  }

  // Adds up the pieces, because how a body is split into chunks is not fixed and tests can rely
  // only on the total.
  static std::uint64_t downloaded(const Attempt& run) {
    std::uint64_t total = 0;
    for (const DownloadEvent& e : run.events) {
      if (e.kind == DownloadEvent::Kind::kProgress) total += e.chunk_length;
    }
    return total;
  }
};

TEST_F(DownloadTest, ReplacesTheAppImageInPlace) {
  const std::string image(300 * 1024, 'n');
  auto [url, signature] = publish_package(image, *key_);
  Attempt run = download(update_for(url, signature));
  ASSERT_TRUE(run.outcome.ok()) << run.outcome.error();
  EXPECT_EQ(read_file(appimage_), image);
  EXPECT_TRUE(run.private_folder_seen);
  // Started, at least one Progress and Finished.
  ASSERT_GE(run.events.size(), 3u);
  EXPECT_EQ(run.events.front().kind, DownloadEvent::Kind::kStarted);
  EXPECT_EQ(run.events.front().content_length, image.size());
  EXPECT_EQ(run.events.back().kind, DownloadEvent::Kind::kFinished);
  EXPECT_EQ(downloaded(run), image.size());
  std::string path = url.substr(url.find('/', std::string("https://").size()));
  EXPECT_EQ(server_->accept_headers(path), std::vector<std::string>{"application/octet-stream"});
}

TEST_F(DownloadTest, WithoutContentLengthStartsWithNoSize) {
  auto [url, signature] = publish_package("new image", *key_);
  // The same file under another route: the signature covers the content and not the address, so it
  // still fits.
  std::string unsized = server_->url("/unsized/" + name(".AppImage"));
  Attempt run = download(update_for(unsized, signature));
  ASSERT_TRUE(run.outcome.ok()) << run.outcome.error();
  EXPECT_FALSE(run.events.front().content_length.has_value());
  // "new image" is nine bytes; the progress total must be right even when the size was not
  // announced.
  EXPECT_EQ(downloaded(run), 9u);
  EXPECT_EQ(read_file(appimage_), "new image");
}

TEST_F(DownloadTest, FollowsAnHttpsRedirectToThePackage) {
  auto [url, signature] = publish_package("moved image", *key_);
  Attempt run = download(update_for(server_->url("/redirect/2/" + name(".AppImage")), signature));
  ASSERT_TRUE(run.outcome.ok()) << run.outcome.error();
  EXPECT_EQ(read_file(appimage_), "moved image");
}

TEST_F(DownloadTest, BadSignatureInstallsNothing) {
  TempDir elsewhere;
  MinisignKey stranger = make_minisign_key(elsewhere.path(), "stranger");
  auto [url, signature] = publish_package("evil image", *key_);
  // Correct key, but the signature of different content.
  write_file(elsewhere.path() / "other", "other content");
  // Together with the stranger's signature below this separates two failures: the right key over
  // other content gives kVerificationFailed, and another key over the right content gives
  // kDifferentKey.
  const std::string mismatched = sign(*key_, elsewhere.path() / "other");

  for (const auto& [sig, message] :
       {std::pair{mismatched, std::string(text::kVerificationFailed)},
        std::pair{sign(stranger, served_->path() / name(".AppImage")), std::string(text::kDifferentKey)}}) {
    Attempt run = download(update_for(url, sig));
    ASSERT_FALSE(run.outcome.ok());
    EXPECT_EQ(run.outcome.error(), message);
    // Finished means only that the download is complete. Verification comes after it, so the event
    // is sent even when the package is then refused.
    EXPECT_EQ(run.events.back().kind, DownloadEvent::Kind::kFinished);
    EXPECT_EQ(read_file(appimage_), "old image");
  }
}

TEST_F(DownloadTest, FailedRequestReportsTheStatus) {
  Attempt run = download(update_for(server_->url("/status/404"), "c2ln"));
  ASSERT_FALSE(run.outcome.ok());
  EXPECT_EQ(run.outcome.error(), "Download request failed with status: 404");
  // A status outside 200 to 299 is turned down before Started, so a listener hears nothing and
  // learns of the failure from the result alone.
  EXPECT_TRUE(run.events.empty());
}

TEST_F(DownloadTest, RefusesAPlainHttpPackage) {
  // The scheme is checked before a folder is made or a request sent, so the error is about the
  // address and not about a failed connection to port 1.
  Attempt run = download(update_for("http://127.0.0.1:1/p", "c2ln"));
  ASSERT_FALSE(run.outcome.ok());
  EXPECT_EQ(run.outcome.error(), text::kInsecurePackageUrl);
}

}  // namespace
}  // namespace quillory::updater
