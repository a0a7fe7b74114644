/*
 * Runs dropped_paths over lists of URIs and compares the resulting paths, then checks the JSON
 * shape of the payload.
 */
#include "host/window/file_drop.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace quillory {
namespace {

struct DropCase {
  std::vector<std::string> uris;
  std::vector<std::string> paths;
};

class DroppedPathsTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedPathsTest, KeepsLocalFilesInOrder) { EXPECT_EQ(dropped_paths(GetParam().uris), GetParam().paths); }

// %20 and %23 decode to a space and #. The https and unparsable entries give no path and do not
// disturb their neighbours, and a foreign host is dropped while localhost is kept. %E9 followed by
// a dot is not valid UTF-8, so it comes out as the three bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(Cases, DroppedPathsTest,
                         ::testing::Values(DropCase{{"file:///home/me/notes.md"}, {"/home/me/notes.md"}},
                                           DropCase{{"file:///tmp/My%20Notes%23.md"}, {"/tmp/My Notes#.md"}},
                                           DropCase{{"file:///b.md", "file:///a.png"}, {"/b.md", "/a.png"}},
                                           DropCase{{"file://localhost/srv/x.md"}, {"/srv/x.md"}},
                                           DropCase{{"https://example.com/x.md", "file:///y.md"}, {"/y.md"}},
                                           DropCase{{"file://fileserver.example/share/x.md"}, {}},
                                           DropCase{{"not a uri"}, {}},
                                           // A name that is not UTF-8 still arrives, with U+FFFD for the bad byte.
                                           DropCase{{"file:///tmp/caf%E9.md"}, {"/tmp/caf\xEF\xBF\xBD.md"}}));

// The host name is known only at run time, so this URI is built here.
TEST(DroppedPaths, AcceptsThisMachinesOwnHostName) {
  const std::string uri = std::string("file://") + g_get_host_name() + "/tmp/x.md";
  EXPECT_EQ(dropped_paths({uri}), std::vector<std::string>{"/tmp/x.md"});
}

TEST(DragDropPayload, CarriesThePaths) { EXPECT_EQ(drag_drop_payload({"/a.md"}).dump(), R"({"paths":["/a.md"]})"); }

}  // namespace
}  // namespace quillory
