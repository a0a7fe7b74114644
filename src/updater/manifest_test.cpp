/*
 * Exercises the manifest code from key building to package selection, using JSON literals as
 * input. Successful parses go through must_parse, while malformed shapes and selection outcomes
 * run as parameterized suites with one test per row. The selection cases share one Debian target,
 * so their expected keys are `linux-x86_64-deb` and then `linux-x86_64`.
 */
#include "updater/manifest.h"

#include <gtest/gtest.h>

#include "updater/texts.h"

namespace quillory::updater {
namespace {

// Shared by the key, placeholder and selection tests; changing it changes the urls and the error
// text they expect.
const Target kDebTarget{"linux", "x86_64", BundleType::kDeb};

TEST(PlatformKeys, PackageKindFirstThenPlainKey) {
  EXPECT_EQ(platform_keys(kDebTarget), (std::vector<std::string>{"linux-x86_64-deb", "linux-x86_64"}));
  // An unknown kind must give a single key without a suffix.
  EXPECT_EQ(platform_keys({"linux", "aarch64", BundleType::kUnknown}), (std::vector<std::string>{"linux-aarch64"}));
}

TEST(Placeholders, FilledLiterallyAndPercentEncoded) {
  EXPECT_EQ(substitute_placeholders("https://h/{{target}}/{{arch}}/{{current_version}}/{{bundle_type}}/update.json",
                                    "1.0.3", kDebTarget),
            "https://h/linux/x86_64/1.0.3/deb/update.json");
  // Covers upper-case and lower-case escapes in one address, because the code replaces these as
  // separate patterns.
  EXPECT_EQ(substitute_placeholders("https://h/%7B%7Barch%7D%7D?v=%7b%7bcurrent_version%7d%7d", "1.0.3", kDebTarget),
            "https://h/x86_64?v=1.0.3");
}

// ASSERT macros need a void function, so a failed parse is recorded with EXPECT and an empty
// Manifest is returned, letting the caller run on without reading a missing value.
Manifest must_parse(std::string_view body) {
  auto m = parse_manifest(body);
  EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.error());
  return m.ok() ? std::move(m).value() : Manifest{};
}

TEST(ParseManifest, ReadsEveryField) {
  Manifest m = must_parse(R"({"version":"v1.1.0","notes":"Fixes\nmore","pub_date":"2024-05-01T12:00:00Z",
                              "url":"https://h/p","signature":"c2ln"})");
  // The input says "v1.1.0", so this also shows that the leading "v" is dropped on the way through
  // parse_manifest.
  EXPECT_EQ(m.version, parse_version("1.1.0").value());
  EXPECT_EQ(m.notes, "Fixes\nmore");
  EXPECT_EQ(m.pub_date, "2024-05-01T12:00:00Z");
  // `raw` must still hold the document after the typed fields were read from it.
  EXPECT_EQ(m.raw["url"], "https://h/p");
}

class UnparsableManifest : public testing::TestWithParam<const char*> {};

TEST_P(UnparsableManifest, FailsWithTheDeserializeText) {
  auto m = parse_manifest(GetParam());
  ASSERT_FALSE(m.ok());
  // Just the common prefix is compared, which leaves the wording of each reason free to change.
  EXPECT_TRUE(m.error().starts_with("failed to deserialize update response: ")) << m.error();
}

// The rows fail at different steps. "1.2" is a string but not a three-part version, "yesterday"
// misses the date pattern, and 2024-02-30 matches the pattern but exceeds the 29 days of that
// February. The last row has a well-formed platform key whose url is a number.
INSTANTIATE_TEST_SUITE_P(Shapes, UnparsableManifest,
                         testing::Values("not json", "[]", R"({"notes":"x"})", R"({"version":3})",
                                         R"({"version":"1.2"})", R"({"version":"1.2.0","notes":5})",
                                         R"({"version":"1.2.0","pub_date":"yesterday"})",
                                         R"({"version":"1.2.0","pub_date":"2024-02-30T00:00:00Z"})",
                                         R"({"version":"1.2.0","platforms":[]})",
                                         R"({"version":"1.2.0","platforms":{"linux-x86_64":{"url":1}}})"));

TEST(Rfc3339, AcceptsFractionsOffsetsAndLeapDays) {
  // 2024 is divisible by 4 and not by 100, so February 29 exists; the same value carries a second
  // of 60. The others cover a lower-case "t", a space as separator, a fraction and a negative
  // offset.
  for (const char* ok : {"2024-02-29T23:59:60Z", "2024-05-01t12:00:00.123+02:00", "2024-05-01 12:00:00-05:30"}) {
    EXPECT_TRUE(is_rfc3339(ok)) << ok;
  }
  // 2023 is no leap year. The next two lack an offset or the whole time, and the remaining three
  // match the pattern but have a month, hour or offset hour out of range.
  for (const char* bad : {"2023-02-29T00:00:00Z", "2024-05-01T12:00:00", "2024-05-01", "2024-13-01T00:00:00Z",
                          "2024-05-01T24:00:00Z", "2024-05-01T12:00:00+25:00"}) {
    EXPECT_FALSE(is_rfc3339(bad)) << bad;
  }
}

// One of the two expected fields is null in each row, and a null expected_url tells the test to
// look for an error instead.
struct SelectCase {
  const char* name;
  const char* manifest;
  const char* expected_url;    // or null when the selection fails
  const char* expected_error;  // when it fails
};

class SelectPackage : public testing::TestWithParam<SelectCase> {};

TEST_P(SelectPackage, PicksOrFails) {
  // All rows must be parsable manifests, so that a failure seen here comes from the selection and
  // not from parsing.
  auto selected = select_package(must_parse(GetParam().manifest), kDebTarget);
  if (GetParam().expected_url != nullptr) {
    ASSERT_TRUE(selected.ok()) << selected.error();
    EXPECT_EQ(selected.value().url, GetParam().expected_url);
  } else {
    ASSERT_FALSE(selected.ok());
    EXPECT_EQ(selected.error(), GetParam().expected_error);
  }
}

// KindKeyWithoutSignatureIsPassedOver expects the plain entry although the better key exists,
// because that key has no signature. NoCandidateKey has usable top-level fields and must still
// fail, since `platforms` is present. The row names become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectPackage,
    testing::Values(SelectCase{"KindKeyWins",
                               R"({"version":"2.0.0","platforms":{"linux-x86_64":{"url":"plain","signature":"s"},
                       "linux-x86_64-deb":{"url":"deb","signature":"s"}}})",
                               "deb", nullptr},
                    SelectCase{"PlainKeyWhenKindKeyMissing",
                               R"({"version":"2.0.0","platforms":{"linux-x86_64":{"url":"plain","signature":"s"}}})",
                               "plain", nullptr},
                    SelectCase{"KindKeyWithoutSignatureIsPassedOver",
                               R"({"version":"2.0.0","platforms":{"linux-x86_64-deb":{"url":"deb"},
                       "linux-x86_64":{"url":"plain","signature":"s"}}})",
                               "plain", nullptr},
                    SelectCase{
                        "NoCandidateKey",
                        R"({"version":"2.0.0","url":"top","signature":"s",
                       "platforms":{"windows-x86_64":{"url":"w","signature":"s"}}})",
                        nullptr,
                        "None of the platform keys `linux-x86_64-deb`, `linux-x86_64` were found in the `platforms` "
                        "object of the updater response"},
                    SelectCase{"TopLevelFields", R"({"version":"2.0.0","url":"top","signature":"s"})", "top", nullptr},
                    SelectCase{"NoSignature", R"({"version":"2.0.0","url":"top"})", nullptr,
                               "the `signature` field was not set on the updater response"},
                    SelectCase{"NoUrl", R"({"version":"2.0.0","signature":"s"})", nullptr,
                               "the `url` field was not set on the updater response"}),
    [](const testing::TestParamInfo<SelectCase>& param) { return param.param.name; });

}  // namespace
}  // namespace quillory::updater
