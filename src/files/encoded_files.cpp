#include "files/encoded_files.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "text/utf8.h"

namespace quillory {
namespace {

constexpr std::string_view kBomUtf16Le = "\xFF\xFE";
constexpr std::string_view kBomUtf16Be = "\xFE\xFF";

// ICU's detector guesses on any bytes. Below this confidence (0 to 100) a
// guess is no better than noise, as for compressed or random data.
constexpr int32_t kMinConfidence = 10;

// Encodings a document plausibly uses. Without a byte order mark UTF-16 and
// UTF-32 are not among them: their text is full of NUL bytes, like binary.
constexpr std::array<std::string_view, 20> kPlausible = {
    "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-5",   "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",
    "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254", "windows-1255", "windows-1256",
    "KOI8-R",       "Shift_JIS",    "EUC-JP",       "EUC-KR",       "GB18030",      "Big5"};

// The single-byte encoding a short text is read in when the detector
// cannot tell (a few accented letters are too little to go on) and the
// user's locale has no single-byte encoding that reads it.
constexpr const char* kSingleByteFallback = "windows-1252";

struct ConverterClose {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

struct DetectorClose {
  void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};

std::string not_text(const std::string& path) { return "Not a text file: " + path + " holds binary data"; }

Converter open_strict(const char* encoding) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(encoding, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

std::optional<std::u16string> to_utf16(std::string_view utf8) {
  std::u16string out(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::optional<std::string> to_utf8(std::u16string_view utf16) {
  std::string out(utf16.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, reinterpret_cast<const UChar*>(utf16.data()),
              static_cast<int32_t>(utf16.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// Decodes `bytes` strictly: a byte sequence the encoding does not define
// fails the whole file.
std::optional<std::string> decode(std::string_view bytes, const char* encoding) {
  Converter converter = open_strict(encoding);
  if (!converter) return std::nullopt;
  std::u16string text(bytes.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  text.resize(static_cast<std::size_t>(length));
  return to_utf8(text);
}

// Control characters other than tab, line ends and form feed do not occur
// in documents; a text made largely of them is binary data that happened
// to decode.
bool looks_like_text(std::string_view text) {
  std::size_t controls = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') ++controls;
  }
  return controls * 100 <= text.size();
}

// The likeliest of the plausible encodings for `bytes`, if any is likely enough.
std::optional<std::string> detect(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
  if (U_FAILURE(status)) return std::nullopt;
  ucsdet_setText(detector.get(), bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  int32_t count = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
  if (U_FAILURE(status)) return std::nullopt;
  for (int32_t i = 0; i < count; ++i) {
    const char* name = ucsdet_getName(matches[i], &status);
    const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
    if (U_FAILURE(status) || confidence < kMinConfidence) break;
    if (std::find(kPlausible.begin(), kPlausible.end(), std::string_view(name)) != kPlausible.end())
      return std::string(name);
  }
  return std::nullopt;
}

// The byte order of UTF-16 text without a byte order mark, as far as it
// can be told: text mostly of characters below U+0100 has NUL as the high
// byte of most pairs and almost never as the low one (U+0100, U+3000…).
// ICU's detector looks at the first 15 pairs only, and rates any bytes
// without NUL as UTF-16 about as high as its floor.
std::optional<std::string> utf16_order(std::string_view bytes) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
  std::array<std::size_t, 2> nuls{};  // at even offsets, at odd ones
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') ++nuls[i % 2];
  const std::size_t pairs = bytes.size() / 2;
  for (const auto& [high, name] : {std::pair{1, "UTF-16LE"}, std::pair{0, "UTF-16BE"}}) {
    const std::size_t in_high = nuls[static_cast<std::size_t>(high)];
    const std::size_t in_low = nuls[static_cast<std::size_t>(1 - high)];
    if (in_high * 2 >= pairs && in_low * 10 <= in_high) return std::string(name);
  }
  return std::nullopt;
}

// The encoding of the user's locale when it is a single-byte one (ICU reads
// it from the locale the process set). A UTF-8 or multi-byte locale says
// nothing about a file that is not valid in it.
std::optional<std::string> locale_single_byte_encoding() {
  const char* locale = ucnv_getDefaultName();
  Converter converter = open_strict(locale);
  if (!converter || ucnv_getMaxCharSize(converter.get()) != 1) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const char* standard = ucnv_getStandardName(locale, "IANA", &status);
  return std::string(U_SUCCESS(status) && standard ? standard : locale);
}

// Decodes `bytes` in `encoding` when they make plausible text in it.
std::optional<std::string> decode_text(std::string_view bytes, const std::string& encoding) {
  std::optional<std::string> text = decode(bytes, encoding.c_str());
  if (!text || !looks_like_text(*text)) return std::nullopt;
  return text;
}

}  // namespace

Result<DecodedFile> open_encoded_file(const std::string& path) {
  Result<VersionedText> read = read_document_bytes(path);
  if (!read) return read.failure();
  VersionedText file = std::move(read).value();
  const std::string& bytes = file.content;
  // The byte order mark stays in the text as U+FEFF, as in a UTF-8 file, so
  // that a save writes it back exactly when the file had one.
  for (const auto& [bom, name] : {std::pair{kBomUtf16Le, "UTF-16LE"}, std::pair{kBomUtf16Be, "UTF-16BE"}}) {
    if (!bytes.starts_with(bom)) continue;
    std::optional<std::string> text = decode_text(bytes, name);
    if (!text) return Error{not_text(path)};
    return DecodedFile{std::move(*text), name, std::move(file.version)};
  }
  const bool has_nul = bytes.find('\0') != std::string::npos;
  // UTF-16 text without a byte order mark is looked for first: ASCII text
  // in it is valid UTF-8 as well.
  if (const std::optional<std::string> encoding = has_nul ? utf16_order(bytes) : std::nullopt) {
    if (std::optional<std::string> text = decode_text(bytes, *encoding))
      return DecodedFile{std::move(*text), *encoding, std::move(file.version)};
  }
  if (is_valid_utf8(bytes)) {
    if (!looks_like_text(bytes)) return Error{not_text(path)};
    return DecodedFile{std::move(file.content), std::string(kUtf8Name), std::move(file.version)};
  }
  if (has_nul) return Error{not_text(path)};
  if (const std::optional<std::string> encoding = detect(bytes)) {
    if (std::optional<std::string> text = decode_text(bytes, *encoding))
      return DecodedFile{std::move(*text), *encoding, std::move(file.version)};
  }
  // Bytes without NUL that a single-byte encoding reads as text are text,
  // however little of it there is to detect an encoding from.
  const std::optional<std::string> fallback(kSingleByteFallback);
  for (const std::optional<std::string>& encoding : {locale_single_byte_encoding(), fallback}) {
    if (!encoding) continue;
    if (std::optional<std::string> text = decode_text(bytes, *encoding))
      return DecodedFile{std::move(*text), *encoding, std::move(file.version)};
  }
  return Error{not_text(path)};
}

Result<EncodedSave> save_encoded_file(const std::string& path, const std::string& content, const std::string& encoding,
                                      const std::optional<DiskVersion>& expected) {
  Converter converter = open_strict(encoding.c_str());
  if (!converter) return Error{"Unknown encoding " + encoding};
  const std::optional<std::u16string> text = to_utf16(to_utf8_lossy(content));
  if (!text) return Error{"Unknown encoding " + encoding};
  std::string bytes(text->size() * static_cast<std::size_t>(ucnv_getMaxCharSize(converter.get())) + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                      reinterpret_cast<const UChar*>(text->data()), static_cast<int32_t>(text->size()), &status);
  if (status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND) {
    // The converter stops at the first character it cannot map; find it
    // again by encoding one character at a time.
    EncodedSave refused;
    std::size_t i = 0;
    while (i < text->size()) {
      UChar32 c;
      std::size_t next = i;
      U16_NEXT(text->data(), next, text->size(), c);
      UErrorCode one = U_ZERO_ERROR;
      std::array<char, 16> out{};
      ucnv_reset(converter.get());
      ucnv_fromUChars(converter.get(), out.data(), out.size(), reinterpret_cast<const UChar*>(text->data() + i),
                      static_cast<int32_t>(next - i), &one);
      if (U_FAILURE(one)) {
        refused.unencodable = to_utf8(std::u16string_view(text->data() + i, next - i)).value_or("");
        break;
      }
      i = next;
    }
    return refused;
  }
  if (U_FAILURE(status)) return Error{"Unknown encoding " + encoding};
  bytes.resize(static_cast<std::size_t>(length));
  Result<DiskVersion> written = write_document(path, bytes, expected);
  if (!written) return written.failure();
  return EncodedSave{true, {}, std::move(written).value()};
}

}  // namespace quillory
