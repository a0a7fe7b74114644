// Test helper: an asset index over a small set of files, compressed as the
// build step does.
#pragma once

#include <brotli/encode.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "host/assets/asset_index.h"

namespace quillory::testing_support {

// Packs the given files into one blob and keeps everything the entries point to. An index from
// `index()` only views this object's memory, so the fixture must outlive it.
class AssetIndexFixture {
 public:
  explicit AssetIndexFixture(std::vector<std::pair<std::string, std::string>> files) {
    for (auto& [path, data] : files) {
      std::string packed(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
      size_t size = packed.size();
      // `size` goes in as the buffer's capacity and comes out as the packed length, which is why
      // only that many bytes are appended below.
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                            reinterpret_cast<const uint8_t*>(data.data()), &size,
                            reinterpret_cast<uint8_t*>(packed.data()));
      paths_.push_back(path);
      offsets_.push_back({blob_.size(), size, data.size()});
      blob_.append(packed, 0, size);
    }
    // The entries are built in a second pass because each holds a view of a string in `paths_`;
    // growing that vector could move the strings and leave earlier views dangling.
    for (std::size_t i = 0; i < paths_.size(); ++i)
      entries_.push_back({paths_[i], offsets_[i][0], offsets_[i][1], offsets_[i][2]});
  }
  AssetIndex index() const { return AssetIndex(entries_, reinterpret_cast<const unsigned char*>(blob_.data())); }

 private:
  std::vector<std::string> paths_;
  std::vector<std::array<std::size_t, 3>> offsets_;
  std::vector<AssetEntry> entries_;
  std::string blob_;
};

}  // namespace quillory::testing_support
