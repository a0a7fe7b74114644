/*
 * Decodes minisign keys and signatures and checks a file against them with libsodium. The outer
 * base64 layer yields a small text file, whose lines are split and decoded again into fixed-size
 * binary records. verify_package parses the key, then the signature, and opens the package after
 * both are well formed. verify_file then needs two Ed25519 checks to pass, one over the content or
 * its hash and one over the signature plus trusted comment.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "updater/texts.h"

namespace quillory::updater {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kPrehashedAlgorithm = "ED";

Error invalid_encoding() { return Error{std::string(text::kInvalidEncoding)}; }

bool ensure_sodium() {
  // The static runs sodium_init once, even with concurrent callers. It returns 1 when the library
  // was already initialised, hence the test for >= 0.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool decode_base64(std::string_view in, std::vector<unsigned char>& out) {
  // The size is rounded up generously and cut to the real length below: 56 characters get 45 bytes
  // of room for 42 decoded ones.
  out.assign(in.size() * 3 / 4 + 3, 0);
  size_t len = 0;
  // No ignored characters and no end pointer are given, so the whole input must be base64; a stray
  // space or newline makes the call fail.
  if (sodium_base642bin(out.data(), out.size(), in.data(), in.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return false;
  }
  out.resize(len);
  return true;
}

bool decode_text(std::string_view base64, std::string& out) {
  std::vector<unsigned char> bytes;
  if (!decode_base64(base64, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// Splits at "\n", dropping a "\r" before it and one empty last line.
std::vector<std::string_view> lines_of(std::string_view s) {
  std::vector<std::string_view> lines;
  while (!s.empty()) {
    size_t nl = s.find('\n');
    std::string_view line = s.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    s.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace

Result<PublicKey> parse_public_key(std::string_view base64_file) {
  std::string file;
  if (!decode_text(base64_file, file)) return invalid_encoding();
  // The views point into `file`, which must stay alive and unchanged while `lines` is used.
  std::vector<std::string_view> lines = lines_of(file);
  // One final newline adds no line, but an extra blank line makes three and is refused.
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) return invalid_encoding();
  std::vector<unsigned char> raw;
  // The layout is 2 bytes of algorithm, 8 of key id and 32 of key, so the key starts at offset 10.
  // The size check must precede the copies below.
  if (!decode_base64(lines[1], raw) || raw.size() != 2 + 8 + 32) return invalid_encoding();
  if (std::string_view(reinterpret_cast<const char*>(raw.data()), 2) != kLegacyAlgorithm) {
    return Error{std::string(text::kUnexpectedAlgorithm)};
  }
  PublicKey key;
  std::memcpy(key.key_id.data(), raw.data() + 2, 8);
  std::memcpy(key.key.data(), raw.data() + 10, 32);
  return key;
}

Result<Signature> parse_signature(std::string_view base64_file) {
  std::string file;
  if (!decode_text(base64_file, file)) return invalid_encoding();
  std::vector<std::string_view> lines = lines_of(file);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return invalid_encoding();
  }
  std::vector<unsigned char> raw;
  // Same layout as the key record, with a 64-byte signature in place of the key: 74 bytes in
  // total.
  if (!decode_base64(lines[1], raw) || raw.size() != 2 + 8 + 64) return invalid_encoding();
  std::string_view algorithm(reinterpret_cast<const char*>(raw.data()), 2);
  Signature sig;
  if (algorithm == kPrehashedAlgorithm) {
    sig.prehashed = true;
  } else if (algorithm != kLegacyAlgorithm) {
    return Error{std::string(text::kUnexpectedAlgorithm)};
  }
  std::memcpy(sig.key_id.data(), raw.data() + 2, 8);
  std::memcpy(sig.signature.data(), raw.data() + 10, 64);
  // The prefix is cut off because the global signature covers the comment text without it.
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::vector<unsigned char> global;
  // This line is a bare 64-byte signature, with no algorithm or key id in front.
  if (!decode_base64(lines[3], global) || global.size() != 64) return invalid_encoding();
  std::memcpy(sig.global_signature.data(), global.data(), 64);
  return sig;
}

Result<Done> verify_file(const std::filesystem::path& file, const PublicKey& key, const Signature& sig) {
  if (!ensure_sodium()) return Error{std::string(text::kVerificationFailed)};
  // Comparing ids first gives a clearer error than a failed check and avoids reading the file.
  // Matching ids prove nothing by themselves; the signature checks below decide.
  if (sig.key_id != key.key_id) return Error{std::string(text::kDifferentKey)};

  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{text::read_failed(file.string())};
  std::vector<unsigned char> message;
  if (sig.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> buffer(1 << 16);
    // The last read usually comes up short and fails, yet gcount still reports its bytes. A
    // 100000-byte file gives 65536 and then 34464, and the next read gives 0 and ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
      crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                static_cast<unsigned long long>(in.gcount()));
    }
    // From here on the message is the 64-byte hash, not the content.
    message.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(&state, message.data(), message.size());
  } else {
    message.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Reaching the end of the file does not set the bad bit, so a complete read passes this test.
  if (in.bad()) return Error{text::read_failed(file.string())};

  if (crypto_sign_verify_detached(sig.signature.data(), message.data(), message.size(), key.key.data()) != 0) {
    return Error{std::string(text::kVerificationFailed)};
  }
  // The global signature binds the trusted comment to the signature.
  std::vector<unsigned char> global(sig.signature.begin(), sig.signature.end());
  // The signed bytes are the 64 signature bytes followed directly by the comment, so this order
  // must be kept.
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(), key.key.data()) != 0) {
    return Error{std::string(text::kVerificationFailed)};
  }
  return Done{};
}

Result<Done> verify_package(const std::filesystem::path& package, std::string_view public_key_base64,
                            std::string_view signature_base64) {
  auto key = parse_public_key(public_key_base64);
  if (!key) return Error{key.error()};
  auto sig = parse_signature(signature_base64);
  if (!sig) return Error{sig.error()};
  return verify_file(package, key.value(), sig.value());
}

}  // namespace quillory::updater
