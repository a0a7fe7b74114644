#include "files/picture_size.h"

#include <avif/avif.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/decode.h>

#include <memory>

#include "files/image_files.h"

namespace quillory {
namespace {

// A header is read in steps of this size until it has given the size.
constexpr std::size_t kStep = 4096;

struct LoaderSize {
  std::optional<PictureSize> size;
};

void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) noexcept {
  if (width > 0 && height > 0)
    static_cast<LoaderSize*>(data)->size =
        PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  // A size of nothing stops the loader before it makes room for the pixels.
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

std::optional<PictureSize> size_from_pixbuf_loader(std::string_view bytes) {
  const std::unique_ptr<GdkPixbufLoader, decltype(&g_object_unref)> loader(gdk_pixbuf_loader_new(), &g_object_unref);
  LoaderSize found;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &found);
  for (std::size_t at = 0; at < bytes.size() && !found.size; at += kStep) {
    const std::string_view step = bytes.substr(at, kStep);
    if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(step.data()), step.size(), nullptr))
      break;
  }
  // Closing a loader stopped early fails; only the size matters.
  gdk_pixbuf_loader_close(loader.get(), nullptr);
  return found.size;
}

std::optional<PictureSize> size_from_webp(std::string_view bytes) {
  int width = 0;
  int height = 0;
  if (!WebPGetInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &width, &height))
    return std::nullopt;
  return PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

std::optional<PictureSize> size_from_avif(std::string_view bytes) {
  const std::unique_ptr<avifDecoder, decltype(&avifDecoderDestroy)> decoder(avifDecoderCreate(), &avifDecoderDestroy);
  if (!decoder) return std::nullopt;
  // A long, narrow picture is told too. One of more pixels than libavif's
  // own limit fails here, as it fails in any decoder built on it.
  decoder->imageDimensionLimit = 0;
  // Parsing reads the container's boxes, the size among them; nothing is decoded.
  if (avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) !=
          AVIF_RESULT_OK ||
      avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
    return std::nullopt;
  return PictureSize{decoder->image->width, decoder->image->height};
}

std::string escape_xml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::optional<PictureSize> picture_size(std::string_view bytes) {
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return size_from_webp(bytes);
  if (bytes.size() >= 12 && (bytes.substr(4, 8) == "ftypavif" || bytes.substr(4, 8) == "ftypavis"))
    return size_from_avif(bytes);
  // An SVG is drawn at the size it is shown; GDK's own reader would draw it.
  const std::string_view type = image_type_of(bytes);
  if (type.empty() || type == "image/svg+xml") return std::nullopt;
  return size_from_pixbuf_loader(bytes);
}

std::string picture_too_large_text(PictureSize size) {
  return "Picture too large to show (" + std::to_string(size.width) + " \u00D7 " + std::to_string(size.height) + ")";
}

std::string too_large_placeholder(PictureSize size) {
  const std::string text = escape_xml(picture_too_large_text(size));
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"96\" viewBox=\"0 0 480 96\" role=\"img\" "
         "aria-label=\"" +
         text + "\"><title>" + text +
         "</title><rect x=\"0.5\" y=\"0.5\" width=\"479\" height=\"95\" rx=\"6\" fill=\"#f4f4f5\" stroke=\"#a1a1aa\" "
         "stroke-dasharray=\"6 4\"/><text x=\"240\" y=\"53\" text-anchor=\"middle\" font-family=\"sans-serif\" "
         "font-size=\"16\" fill=\"#3f3f46\">" +
         text + "</text></svg>";
}

}  // namespace quillory
