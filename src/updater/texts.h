// The updater's error texts, one definition each. They reach the update
// dialog unchanged, so their wording is part of the interface.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace quillory::updater::text {

inline constexpr std::string_view kNoEndpoints = "Updater does not have any endpoints set.";
inline constexpr std::string_view kInsecureEndpoint =
    "The configured updater endpoint must use a secure protocol like `https`.";
inline constexpr std::string_view kInsecurePackageUrl =
    "The update package address must use a secure protocol like `https`.";
inline constexpr std::string_view kNoValidRelease = "Could not fetch a valid release JSON from the remote";
// Written to the developer log only; the next endpoint is tried.
inline constexpr std::string_view kUnsuccessfulStatus = "update endpoint did not respond with a successful status code";
inline constexpr std::string_view kSignatureNotSet = "the `signature` field was not set on the updater response";
inline constexpr std::string_view kUrlNotSet = "the `url` field was not set on the updater response";

inline std::string deserialize_failed(std::string_view reason) {
  return "failed to deserialize update response: " + std::string(reason);
}

inline std::string platforms_not_found(std::string_view keys_tried) {
  return "None of the platform keys " + std::string(keys_tried) +
         " were found in the `platforms` object of the updater response";
}

// Redirects: each hop must stay on https, and a chain ends after a few.
inline std::string insecure_redirect(std::string_view from, std::string_view to) {
  return "Refused a redirect of " + std::string(from) + " to " + std::string(to) +
         ": it leaves https for an insecure address";
}

inline std::string too_many_redirects(std::string_view url, int hops) {
  return "Gave up on " + std::string(url) + " after " + std::to_string(hops) + " redirects";
}

inline std::string download_status(unsigned status) {
  return "Download request failed with status: " + std::to_string(status);
}

// An operation on a file failed; names the operation, the path and the
// system's reason.
inline std::string io_failed(std::string_view operation, std::string_view path, std::string_view reason) {
  return std::string(operation) + " " + std::string(path) + ": " + std::string(reason);
}

inline std::string read_failed(std::string_view path) {
  return "Failed to read the downloaded update " + std::string(path);
}

// Signature checks.
inline constexpr std::string_view kVerificationFailed = "The signature verification failed";
inline constexpr std::string_view kInvalidEncoding = "Invalid encoding in minisign data";
inline constexpr std::string_view kUnexpectedAlgorithm = "Unexpected signature algorithm";
inline constexpr std::string_view kDifferentKey =
    "The signature was created with a different key than the one provided";

// Installation.
inline constexpr std::string_view kAuthenticationFailed = "Authentication failed or was cancelled";
inline constexpr std::string_view kDebInstallFailed = "Failed to install .deb package";
inline constexpr std::string_view kPackageInstallFailed = "Failed to install package";
inline constexpr std::string_view kNotADeb = "update is not a valid deb package";
inline constexpr std::string_view kBinaryNotInArchive = "binary for the current target not found in the archive";
inline constexpr std::string_view kNotSameMount = "temp directory is not on the same mount point as the AppImage";
inline constexpr std::string_view kUnsupportedInstallation =
    "This installation cannot update itself: only AppImage, .deb and .rpm installations can";

// The graphical password prompt used when policy-kit is missing.
inline constexpr std::string_view kPasswordPromptTitle = "Authentication Required";
inline constexpr std::string_view kPasswordPromptText = "Enter your password to install the update:";

}  // namespace quillory::updater::text
