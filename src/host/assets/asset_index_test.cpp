/*
 * Checks path lookup, decompression, percent-decoding and content types against small in-memory
 * sites. The table of requests runs against one shared site whose files are chosen so that each
 * fallback has something to hit. A separate site without an entry document reaches the failure
 * that the shared one cannot.
 */
#include "host/assets/asset_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/assets/asset_index_fixture.h"

namespace quillory {
namespace {

using Fixture = testing_support::AssetIndexFixture;

// Static, so the memory viewed by each index made from it lasts for the whole run.
const Fixture& site() {
  static const Fixture f({
      {"/index.html", "<!doctype html><title>entry</title>"},
      {"/assets/index-abc.js", "console.log(1)"},
      {"/docs.html", "<p>docs</p>"},
      {"/guide/index.html", "<p>guide</p>"},
      {"/a b.md", "# spaced"},
      {"/empty.txt", ""},
      {"/caf\xC3\xA9.png", "\x89PNG...."},
  });
  return f;
}

struct ServeCase {
  const char* request;
  const char* served;
  const char* content_type;
};

class Serve : public ::testing::TestWithParam<ServeCase> {};

// Compares the path of the entry that answered, not the one requested, so a case shows which
// fallback was taken.
TEST_P(Serve, FindsTheEntryWithItsFallbacks) {
  const ServeCase& c = GetParam();
  auto r = site().index().serve(c.request);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().path, c.served);
  EXPECT_EQ(r.value().content_type, c.content_type);
}

// `/docs/` loses its slash, misses as `/docs` and hits `/docs.html`; `/guide` also misses
// `/guide.html` before `/guide/index.html` answers. `/../../etc/passwd` is merely a key that
// matches no entry: lookup compares strings and never touches the file system, so the entry
// document answers.
INSTANTIATE_TEST_SUITE_P(AssetIndex, Serve,
                         ::testing::Values(ServeCase{"/", "/index.html", "text/html"},
                                           ServeCase{"", "/index.html", "text/html"},
                                           ServeCase{"/index.html", "/index.html", "text/html"},
                                           ServeCase{"/assets/index-abc.js", "/assets/index-abc.js", "text/javascript"},
                                           ServeCase{"/docs", "/docs.html", "text/html"},
                                           ServeCase{"/docs/", "/docs.html", "text/html"},
                                           ServeCase{"/guide", "/guide/index.html", "text/html"},
                                           ServeCase{"/a%20b.md", "/a b.md", "text/markdown"},
                                           ServeCase{"/caf%C3%A9.png", "/caf\xC3\xA9.png", "image/png"},
                                           ServeCase{"/empty.txt", "/empty.txt", "text/plain"},
                                           ServeCase{"/no/such/page", "/index.html", "text/html"},
                                           ServeCase{"/../../etc/passwd", "/index.html", "text/html"}));

TEST(AssetIndex, AnswersTheDecompressedBytes) {
  auto r = site().index().serve("/assets/index-abc.js");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().bytes, "console.log(1)");
  // A zero-length file takes the branch that bypasses the decoder and must still succeed.
  EXPECT_EQ(site().index().serve("/empty.txt").value().bytes, "");
}

// All four lookups miss here, ending with `/index.html` itself. The message carries the decoded,
// normalised path rather than the last candidate tried.
TEST(AssetIndex, WithoutTheEntryDocumentAnUnknownPathIsNotFound) {
  const Fixture f(std::vector<std::pair<std::string, std::string>>{{"/app.js", "x"}});
  auto r = f.index().serve("/missing");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "asset not found: /missing");
}

TEST(PercentDecode, DecodesEscapesAndReplacesInvalidUtf8) {
  EXPECT_EQ(percent_decode("/a%20b"), "/a b");
  EXPECT_EQ(percent_decode("%e2%82%AC"), "\xE2\x82\xAC");
  // A lone `E9` byte starts a sequence that never completes, so each of the two becomes its own
  // U+FFFD while the `t` between them survives.
  EXPECT_EQ(percent_decode("/%E9t%E9"), "/\xEF\xBF\xBDt\xEF\xBF\xBD");
  EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
  // The escape is complete, as its last digit is the final character, but the byte it yields is
  // only half of a two-byte sequence.
  EXPECT_EQ(percent_decode("%C3"), "\xEF\xBF\xBD");
}

// The first three cases pass no bytes, so only the extension can decide; the rest have no
// extension, so only the signature can.
TEST(ContentType, ByExtensionThenByBytes) {
  EXPECT_EQ(content_type_for("/f.woff2", ""), "font/woff2");
  EXPECT_EQ(content_type_for("/f.ttf", ""), "font/ttf");
  EXPECT_EQ(content_type_for("/f.css", ""), "text/css");
  EXPECT_EQ(content_type_for("/noext", "\x89PNG\r\n"), "image/png");
  EXPECT_EQ(content_type_for("/noext", "<!doctype html>"), "text/html");
  EXPECT_EQ(content_type_for("/noext", "??"), "application/octet-stream");
}

}  // namespace
}  // namespace quillory
