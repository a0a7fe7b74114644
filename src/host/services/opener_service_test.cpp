/*
 * Checks which addresses count as openable and how the two opener calls answer. The address rule
 * is tested directly from a table, while the calls go through a real route table into a fake
 * opener that records what it was given. A refused request must therefore show up twice, as an
 * error in the answer and as nothing new in the fake's record.
 */
#include "host/services/opener_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/services/service_test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing_support::Answered;
using testing_support::call;

// Answers inside the call itself, so the reply is already settled when dispatch returns and the
// tests need no main loop.
class FakeOpener : public SystemOpener {
 public:
  std::vector<std::string> opened;
  std::vector<std::filesystem::path> revealed;
  // Handed to each `done`: empty reports success, and a text set by a test makes the following
  // operations fail with it.
  std::optional<std::string> error;

  void open_url(const std::string& url, Done done) override {
    opened.push_back(url);
    done(error);
  }
  void reveal(const std::filesystem::path& path, Done done) override {
    revealed.push_back(path);
    done(error);
  }
};

struct UrlCase {
  const char* url;
  bool openable;
};

class OpenableUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenableUrlTest, FollowsTheSchemeRule) { EXPECT_EQ(is_openable_url(GetParam().url), GetParam().openable); }

INSTANTIATE_TEST_SUITE_P(Cases, OpenableUrlTest,
                         ::testing::Values(UrlCase{"https://example.com/releases", true},
                                           UrlCase{"http://example.com", true}, UrlCase{"mailto:a@example.com", true},
                                           UrlCase{"tel:+4912345", true}, UrlCase{"https://", true},
                                           UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                                           UrlCase{"app://localhost/index.html", false},
                                           UrlCase{"https:example.com", false}, UrlCase{"HTTPS://example.com", false},
                                           UrlCase{" https://example.com", false}, UrlCase{"ftp://example.com", false},
                                           UrlCase{"", false}));

class OpenerServiceTest : public ::testing::Test {
 protected:
  // Both members are built before this body runs, so the handlers may keep a reference to
  // `opener`.
  OpenerServiceTest() { register_opener_service(registry, opener); }
  RouteTable registry;
  FakeOpener opener;
};

TEST_F(OpenerServiceTest, RefusesAFileAddressWithoutOpeningAnything) {
  const Answered a = call(registry, "plugin:opener|open_url", {{"url", "file:///etc/passwd"}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "Not allowed to open url file:///etc/passwd");
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(OpenerServiceTest, HandsAWebAddressToTheSystemAndPassesItsFailureOn) {
  EXPECT_TRUE(call(registry, "plugin:opener|open_url", {{"url", "https://example.com/"}}).ok);
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.com/"});

  // The address below is an allowed one, so this text can reach the answer only by way of the
  // fake's callback.
  opener.error = "No application is registered as handling this file";
  const Answered failed = call(registry, "plugin:opener|open_url", {{"url", "mailto:a@example.com"}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "No application is registered as handling this file");
}

TEST_F(OpenerServiceTest, MissingUrlIsRefused) {
  // Without an argument the helper sends an empty object, and the refusal names the command
  // without its plugin part.
  EXPECT_EQ(call(registry, "plugin:opener|open_url").value, "command open_url missing required key url");
}

TEST_F(OpenerServiceTest, RevealsAnExistingFileByItsCanonicalPath) {
  // The temporary directory may itself be reached through a symbolic link; resolving it first lets
  // the comparison with the revealed path hold.
  const std::filesystem::path dir = std::filesystem::canonical(std::filesystem::temp_directory_path());
  const std::filesystem::path file = dir / "quillory-reveal-test.md";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // call.
  std::ofstream(file) << "x";
  EXPECT_TRUE(
      call(registry, "plugin:opener|reveal_item_in_dir", {{"path", (dir / "." / file.filename()).string()}}).ok);
  // The request contained an extra "." component, which is gone from the recorded path.
  EXPECT_EQ(opener.revealed, std::vector<std::filesystem::path>{file});
  std::filesystem::remove(file);

  // The same path, now deleted, has to fail before the opener is reached.
  const Answered missing = call(registry, "plugin:opener|reveal_item_in_dir", {{"path", file.string()}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.value, "No such file or directory (os error 2)");
  EXPECT_EQ(missing.code, ErrorCode::kNotFound);
  // Still the one entry from the first call.
  EXPECT_EQ(opener.revealed.size(), 1u);
}

}  // namespace
}  // namespace quillory
