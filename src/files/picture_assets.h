// Pictures added to a document: pasted or dropped on the editor, they are
// copied into the folder "assets" beside the document, which is made when
// missing. A file already there is never replaced; the new one gets a
// number before its extension instead ("image-1.png", "image-2.png", …).
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace quillory {

// The folder pictures of a document go into, beside the document.
inline constexpr std::string_view kAssetsFolder = "assets";

// Writes `bytes`, which must be a picture (see image_files.h), as `name`
// (a plain file name, no folders) in the assets folder of the document at
// the absolute `document_path`. Returns the file name used.
Result<std::string> add_picture(const std::string& document_path, const std::string& name, std::string_view bytes);

// The same for a picture given as base64 text, as the interface sends it.
Result<std::string> add_picture_base64(const std::string& document_path, const std::string& name,
                                       const std::string& base64);

// The same for the picture file at `source`, keeping its name.
Result<std::string> add_picture_file(const std::string& document_path, const std::string& source);

}  // namespace quillory
