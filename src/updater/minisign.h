// minisign signatures checked with libsodium: public keys and signature
// files as the minisign tool writes them, both the legacy form (Ed25519 over
// the whole content) and the pre-hashed form (Ed25519 over its BLAKE2b-512
// hash). The trusted comment's global signature is checked as well, so a
// signature with an altered comment is refused like a forged one.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "result.h"

namespace quillory::updater {

using Done = std::monostate;

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // without its "trusted comment: " prefix
  std::array<std::uint8_t, 64> global_signature{};
};

// One call: verifies the file at `package` against a base64-encoded
// signature file and a base64-encoded public-key file. Reads the file whole
// (legacy form) or streams it (pre-hashed form).
Result<Done> verify_package(const std::filesystem::path& package, std::string_view public_key_base64,
                            std::string_view signature_base64);

// The base64 text of a whole public-key file (comment line and key line).
Result<PublicKey> parse_public_key(std::string_view base64_file);
// The base64 text of a whole signature file (four lines).
Result<Signature> parse_signature(std::string_view base64_file);
Result<Done> verify_file(const std::filesystem::path& file, const PublicKey& key, const Signature& signature);

}  // namespace quillory::updater
