/*
 * Tests version parsing, ordering and printing with short literals. Valid texts go through
 * must_parse, and malformed ones are given to parse_version directly.
 */
#include "updater/semver.h"

#include <gtest/gtest.h>

namespace quillory::updater {
namespace {

// A failed parse is recorded and yields 0.0.0, so the calling test continues without reading a
// missing value.
Version must_parse(std::string_view text) {
  auto v = parse_version(text);
  EXPECT_TRUE(v.ok()) << text << ": " << (v.ok() ? "" : v.error());
  return v.ok() ? v.value() : Version{};
}

struct OrderCase {
  const char* lower;
  const char* higher;
};

class VersionOrder : public testing::TestWithParam<OrderCase> {};

// EXPECT_LT uses the < that the language derives from operator<=>.
TEST_P(VersionOrder, LowerSortsFirst) { EXPECT_LT(must_parse(GetParam().lower), must_parse(GetParam().higher)); }

// The chain from the SemVer 2.0 precedence rules, plus numeric fields
// compared as numbers rather than text.
INSTANTIATE_TEST_SUITE_P(Precedence, VersionOrder,
                         testing::Values(OrderCase{"1.0.0-alpha", "1.0.0-alpha.1"},
                                         OrderCase{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                                         OrderCase{"1.0.0-alpha.beta", "1.0.0-beta"},
                                         OrderCase{"1.0.0-beta.2", "1.0.0-beta.11"}, OrderCase{"1.0.0-rc.1", "1.0.0"},
                                         OrderCase{"1.0.3", "1.0.10"}, OrderCase{"1.9.9", "2.0.0"},
                                         OrderCase{"1.0.3", "v1.0.4"}));

TEST(Version, LeadingVsAndBuildMetadataDoNotAffectEquality) {
  EXPECT_EQ(must_parse("v1.0.3"), must_parse("1.0.3"));
  EXPECT_EQ(must_parse("vv1.0.3"), must_parse("1.0.3"));
  // Equality is built on the ordering, so versions with different build text still compare equal.
  EXPECT_EQ(must_parse("1.0.3+build.7"), must_parse("1.0.3"));
}

// The build text must be printed although comparison ignores it.
TEST(Version, PrintsWithoutTheLeadingV) { EXPECT_EQ(to_string(must_parse("v1.2.3-rc.1+b5")), "1.2.3-rc.1+b5"); }

class InvalidVersion : public testing::TestWithParam<const char*> {};

TEST_P(InvalidVersion, IsRejected) { EXPECT_FALSE(parse_version(GetParam()).ok()); }

// "v" is empty once stripped, "1.0.0-" and "1.0.0+" leave one empty identifier, and the leading
// space makes the major number invalid. The last value has 20 digits and exceeds the 64-bit
// maximum of 18446744073709551615.
INSTANTIATE_TEST_SUITE_P(Malformed, InvalidVersion,
                         testing::Values("", "v", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "1.0.0-", "1.0.0-01",
                                         "1.0.0-a..b", "1.0.0+", " 1.0.0", "99999999999999999999.0.0"));

}  // namespace
}  // namespace quillory::updater
