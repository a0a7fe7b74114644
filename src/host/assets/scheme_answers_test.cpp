/*
 * Exercises the scheme answers without WebKit, from URI to finished answer. Interface requests run
 * as a table over an in-memory site, while picture requests are tested in two halves: decoding the
 * path needs no file, and reading one uses a temporary directory. Policy and cacheability are
 * checked along with the bytes, because they differ between the two schemes.
 */
#include "host/assets/scheme_answers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/assets/asset_index_fixture.h"

namespace quillory {
namespace {

using Kind = SchemeAnswer::Kind;

// The answers are served through views into this fixture, so it is static and outlives every index
// taken from it.
const testing_support::AssetIndexFixture& site() {
  static const testing_support::AssetIndexFixture f({
      {"/index.html", "<!doctype html><title>entry</title>"},
      {"/assets/app.css", "body{}"},
  });
  return f;
}

// `bytes_or_message` is the expected body for `kData` and the expected error text otherwise;
// `content_type` is compared only for `kData`.
struct InterfaceCase {
  const char* uri;
  Kind kind;
  const char* bytes_or_message;
  const char* content_type;
};

class InterfaceRequests : public ::testing::TestWithParam<InterfaceCase> {};

TEST_P(InterfaceRequests, ServeTheAppsOwnHostOnly) {
  const InterfaceCase& c = GetParam();
  const AssetIndex index = site().index();
  const SchemeAnswer answer = answer_interface_request(index, c.uri);
  // Stops the case when the kind differs, since the fields to compare depend on it.
  ASSERT_EQ(answer.kind, c.kind) << answer.message;
  if (c.kind != Kind::kData) {
    EXPECT_EQ(answer.message, c.bytes_or_message);
    return;
  }
  EXPECT_EQ(answer.bytes, c.bytes_or_message);
  EXPECT_EQ(answer.content_type, c.content_type);
  EXPECT_STREQ(answer.policy, kContentSecurityPolicy);
  EXPECT_TRUE(answer.cacheable);
}

// An unknown path on the right host still gets the entry document, whereas a foreign host, a
// missing host and text that does not parse as a URI all yield the same `unknown host`.
INSTANTIATE_TEST_SUITE_P(
    SchemeAnswers, InterfaceRequests,
    ::testing::Values(
        InterfaceCase{"app://localhost/assets/app.css", Kind::kData, "body{}", "text/css"},
        InterfaceCase{"app://localhost/", Kind::kData, "<!doctype html><title>entry</title>", "text/html"},
        InterfaceCase{"app://localhost/no/such", Kind::kData, "<!doctype html><title>entry</title>", "text/html"},
        InterfaceCase{"app://example.com/index.html", Kind::kNotFound, "unknown host", ""},
        InterfaceCase{"app:///index.html", Kind::kNotFound, "unknown host", ""},
        InterfaceCase{"not a uri", Kind::kNotFound, "unknown host", ""}));

// The index's own error text must pass through unchanged into the answer's message.
TEST(SchemeAnswers, WithoutTheEntryDocumentAnUnknownPathIsNotFound) {
  const testing_support::AssetIndexFixture bare(std::vector<std::pair<std::string, std::string>>{{"/app.js", "x"}});
  const AssetIndex index = bare.index();
  const SchemeAnswer answer = answer_interface_request(index, "app://localhost/missing");
  EXPECT_EQ(answer.kind, Kind::kNotFound);
  EXPECT_EQ(answer.message, "asset not found: /missing");
}

TEST(SchemeAnswers, APicturesPathIsDecodedFromTheAppsOwnHostOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"local-image://localhost/home/a%20b/pic.png", "/home/a b/pic.png"},
      {"local-image://localhost/caf%C3%A9.png", "/caf\xC3\xA9.png"},
  };
  for (const auto& [uri, path] : cases) {
    auto found = picture_path(uri);
    ASSERT_TRUE(std::holds_alternative<std::string>(found)) << uri;
    EXPECT_EQ(std::get<std::string>(found), path);
  }
  // The first URI fails on its host. The second has the right host but an escaped NUL, which would
  // end the path early at `/a` if it were decoded into a C string.
  for (const char* uri : {"local-image://example.com/pic.png", "local-image://localhost/a%00b.png"}) {
    auto refused = picture_path(uri);
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(refused)) << uri;
    EXPECT_EQ(std::get<SchemeAnswer>(refused).kind, Kind::kNotFound);
    EXPECT_EQ(std::get<SchemeAnswer>(refused).message, "not an image");
  }
}

TEST(SchemeAnswers, OnlyPicturesAreAnsweredAndNeverKept) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("quillory-scheme-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Twelve bytes: the eight of the PNG signature and four of filler, so this is enough to be
  // recognised without being a complete image. The stream is a temporary, so the file is flushed
  // and closed before it is read below.
  std::ofstream(dir / "pic.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n....", 12);
  std::ofstream(dir / "notes.txt") << "secret";

  const SchemeAnswer picture = answer_picture((dir / "pic.png").string());
  ASSERT_EQ(picture.kind, Kind::kData) << picture.message;
  EXPECT_EQ(picture.content_type, "image/png");
  EXPECT_STREQ(picture.policy, kImagePolicy);
  EXPECT_FALSE(picture.cacheable);

  const SchemeAnswer text = answer_picture((dir / "notes.txt").string());
  EXPECT_EQ(text.kind, Kind::kNotFound);
  // A refusal must not carry the contents of the file along with its message.
  EXPECT_TRUE(text.bytes.empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quillory
