// Running out of memory while a call is answered, at each step: parsing the
// request, running the command, and writing its answer as JSON. This binary
// replaces the global allocation functions so that a test can make every
// allocation above a size fail, as a system short of memory would.
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "commands/commands.h"

namespace {

std::atomic<std::size_t> largest_allocation{std::numeric_limits<std::size_t>::max()};

void* allocate(std::size_t size) {
  if (size > largest_allocation.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace quillory {
namespace {

const AppHandle kApp{"app.quillory"};

// Lets allocations up to `limit` bytes succeed while it lives.
class AllocationLimit {
 public:
  explicit AllocationLimit(std::size_t limit) { largest_allocation = limit; }
  ~AllocationLimit() { largest_allocation = std::numeric_limits<std::size_t>::max(); }
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("quillory-oom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path folder_;
};

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST_F(OutOfMemory, ReadingTheFileFailsTheCallOnly) {
  const std::string path = write("big.md", std::string(4 * kMiB, 'a'));
  const nlohmann::json args = {{"path", path}};
  EncodedAnswer answer;
  {
    AllocationLimit limit(kMiB);
    answer = answer_command(kApp, "open_file", args);
  }
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "Not enough memory to answer open_file");
}

// NUL and other control bytes are valid UTF-8 but grow sixfold as JSON
// ("\u0000"): the file is read, and only writing the answer runs short.
TEST_F(OutOfMemory, WritingTheAnswerFailsTheCallOnly) {
  const std::string path = write("zeros.md", std::string(kMiB, '\0'));
  const nlohmann::json args = {{"path", path}};
  EncodedAnswer answer;
  {
    AllocationLimit limit(3 * kMiB);
    answer = answer_command(kApp, "open_file", args);
  }
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "Not enough memory to answer open_file");
  EXPECT_TRUE(answer_command(kApp, "open_file", args).ok);
}

TEST_F(OutOfMemory, ParsingTheRequestFailsTheCallOnly) {
  const std::string request =
      R"({"id":1,"cmd":"parse_markdown","args":{"content":")" + std::string(2 * kMiB, 'a') + R"("}})";
  EncodedAnswer answer;
  {
    AllocationLimit limit(kMiB);
    answer = answer_request(kApp, request);
  }
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "Not enough memory to answer the request");
  EXPECT_TRUE(answer_request(kApp, request).ok);
}

TEST_F(OutOfMemory, RenderingFailsTheCallOnly) {
  const nlohmann::json args = {{"content", std::string(2 * kMiB, 'a')}};
  EncodedAnswer answer;
  {
    AllocationLimit limit(kMiB);
    answer = answer_command(kApp, "parse_markdown", args);
  }
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "Not enough memory to answer parse_markdown");
}

}  // namespace
}  // namespace quillory
