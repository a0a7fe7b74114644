/*
 * Installs an update package according to the kind of the running installation. install_package
 * picks the route: an AppImage is written to a temporary file beside the old image and renamed
 * over it, while a .deb or .rpm is passed to the system's package tool through run_as_admin.
 * External programs are reached through a CommandRunner, which RealCommandRunner implements with
 * GSubprocess. Failures come back as Error values with texts meant for the user, and the temporary
 * file removes itself unless the rename succeeded.
 */
#include "updater/installer.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "glib_ptr.h"
#include "update_settings.h"
#include "updater/texts.h"

namespace quillory::updater {
namespace {

// pkexec's exit statuses when the user dismissed the prompt or was not
// authorised.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

std::string errno_text(int err) { return std::generic_category().message(err); }

Error io_error(std::string_view operation, const std::filesystem::path& path, int err) {
  return Error{text::io_failed(operation, path.string(), errno_text(err))};
}

// A file that cannot be opened, or is shorter than the magic, fails the read and counts as no
// match.
bool starts_with_bytes(const std::filesystem::path& file, std::string_view magic) {
  std::ifstream in(file, std::ios::binary);
  std::string head(magic.size(), '\0');
  return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == magic;
}

// A file created beside the target, removed again unless committed.
class SiblingFile {
 public:
  // The file goes in the target's own directory because rename cannot cross file systems. For
  // "/apps/Q.AppImage" the template is "/apps/.Q.AppImage.update-XXXXXX"; mkstemp overwrites the
  // X's inside path_, so path_ then holds the real name. A failure is kept in open_error() and
  // must be checked before write() or replace().
  explicit SiblingFile(const std::filesystem::path& target)
      : path_((target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string()) {
    fd_ = mkstemp(path_.data());
    error_ = fd_ < 0 ? errno : 0;
  }
  ~SiblingFile() {
    if (fd_ >= 0) close(fd_);
    // Nothing is unlinked when mkstemp failed, since no file was made, or after a commit, since
    // the file then lives under the target's name.
    if (!committed_ && error_ == 0) unlink(path_.c_str());
  }
  // A copy would close the same descriptor twice and unlink the file while the other still uses
  // it.
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;

  int fd() const { return fd_; }
  int open_error() const { return error_; }
  const std::string& path() const { return path_; }

  Result<Done> write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      // write may take fewer bytes than asked, so the loop moves on by what was accepted. A signal
      // arriving before anything was written gives EINTR and is simply retried.
      ssize_t n = ::write(fd_, p, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return io_error("Failed to write", path_, errno);
      }
      p += n;
      size -= static_cast<size_t>(n);
    }
    return Done{};
  }

  // Makes the file durable with the target's mode and moves it over the
  // target in one step, so the target is always either old or new.
  Result<Done> replace(const std::filesystem::path& target) {
    struct stat old_stat {};
    struct stat new_stat {};
    // The target must already exist, as its mode and device are needed below.
    if (stat(target.c_str(), &old_stat) != 0) return io_error("Failed to inspect", target, errno);
    if (fstat(fd_, &new_stat) != 0) return io_error("Failed to inspect", path_, errno);
    if (old_stat.st_dev != new_stat.st_dev) return Error{std::string(text::kNotSameMount)};
    // mkstemp creates the file readable and writable by its owner only, so without this the new
    // image could not be executed. The mask drops the file type bits: 0100755 becomes 0755.
    if (fchmod(fd_, old_stat.st_mode & 07777) != 0) return io_error("Failed to set the mode of", path_, errno);
    // The data must reach the disk before the rename. In the other order, a crash could leave the
    // target's name on a file with missing content.
    if (fsync(fd_) != 0) return io_error("Failed to write", path_, errno);
    if (rename(path_.c_str(), target.c_str()) != 0) {
      // Equal device numbers do not rule this out: two mounts of one file system share st_dev, yet
      // rename refuses to cross them.
      if (errno == EXDEV) return Error{std::string(text::kNotSameMount)};
      return io_error("Failed to replace", target, errno);
    }
    // Set only after the rename, so each earlier return leaves the destructor to delete the
    // temporary file.
    committed_ = true;
    return Done{};
  }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

Result<Done> copy_plain(const std::filesystem::path& package, SiblingFile& out) {
  std::ifstream in(package, std::ios::binary);
  if (!in) return Error{text::read_failed(package.string())};
  std::array<char, 64 * 1024> buffer;
  // The last read usually comes up short and puts the stream in a failed state though it delivered
  // bytes, hence the gcount test. A file of 100000 bytes gives 65536, then 34464 with a failed
  // stream, then 0, which ends the loop.
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    auto written = out.write(buffer.data(), static_cast<size_t>(in.gcount()));
    if (!written) return written;
  }
  // Reaching the end sets only the eof and fail bits; bad means a real read error.
  if (in.bad()) return Error{text::read_failed(package.string())};
  return Done{};
}

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};

// Writes the first regular file named "*.AppImage" in a gzip tar.
Result<Done> extract_from_tar_gz(const std::filesystem::path& package, SiblingFile& out) {
  // Only gzip and tar are enabled, so libarchive accepts no other format here.
  std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
  archive_read_support_filter_gzip(a.get());
  archive_read_support_format_tar(a.get());
  if (archive_read_open_filename(a.get(), package.c_str(), 64 * 1024) != ARCHIVE_OK) {
    return Error{text::io_failed("Failed to open the archive", package.string(), archive_error_string(a.get()))};
  }
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    std::string_view name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
    // The whole member path is compared, so "dist/App.AppImage" matches as well. The path serves
    // only for this test; the bytes go to `out` whatever the member is called. Links and
    // directories are passed over.
    if (archive_entry_filetype(entry) != AE_IFREG || !name.ends_with(".AppImage")) continue;
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int r;
    while ((r = archive_read_data_block(a.get(), &block, &size, &offset)) == ARCHIVE_OK) {
      auto written = out.write(block, size);
      if (!written) return written;
    }
    // Anything but a clean end of the member counts as a failure, a libarchive warning included,
    // so a partly unpacked image is not installed.
    if (r != ARCHIVE_EOF) {
      return Error{text::io_failed("Failed to unpack the archive", package.string(), archive_error_string(a.get()))};
    }
    return Done{};
  }
  // Tells a damaged archive apart from one that was read to its end without a match.
  if (status != ARCHIVE_EOF) {
    return Error{text::io_failed("Failed to unpack the archive", package.string(), archive_error_string(a.get()))};
  }
  return Error{std::string(text::kBinaryNotInArchive)};
}

// Runs `command` as the administrator: through pkexec, or through sudo with
// a password asked for graphically. `failure` is the text for a command
// that ran and failed.
Result<Done> run_as_admin(std::vector<std::string> command, std::string_view failure, CommandRunner& runner) {
  // pkexec comes first because it shows its own prompt, which keeps the password out of this
  // process.
  if (runner.has_program("pkexec")) {
    command.insert(command.begin(), "pkexec");
    auto outcome = runner.run(command, "");
    if (!outcome) return Error{outcome.error()};
    int status = outcome.value().exit_status;
    // Tested before the general non-zero case, so that a dismissed prompt is not reported as a
    // failed installation.
    if (status == kPkexecDismissed || status == kPkexecNotAuthorized) {
      return Error{std::string(text::kAuthenticationFailed)};
    }
    if (status != 0) return Error{std::string(failure)};
    return Done{};
  }

  const std::string title(text::kPasswordPromptTitle);
  const std::string prompt(text::kPasswordPromptText);
  std::vector<std::string> ask;
  if (runner.has_program("zenity")) {
    ask = {"zenity", "--entry", "--hide-text", "--title", title, "--text", prompt};
  } else if (runner.has_program("kdialog")) {
    ask = {"kdialog", "--title", title, "--password", prompt};
  } else {
    return Error{std::string(text::kAuthenticationFailed)};
  }
  auto answer = runner.run(ask, "");
  if (!answer || answer.value().exit_status != 0) return Error{std::string(text::kAuthenticationFailed)};
  std::string password = answer.value().output;
  // The dialogs print the password followed by a newline. Dropping one and adding one below gives
  // sudo exactly one line whether or not the newline was there.
  if (!password.empty() && password.back() == '\n') password.pop_back();
  const std::string input = password + "\n";

  // -k makes sudo read the password every time instead of trusting a cached
  // login, so the line on standard input is always consumed by sudo and
  // never reaches the installer. Checking it first tells a wrong password
  // apart from a failed installation.
  auto check = runner.run({"sudo", "-S", "-k", "-p", "", "-v"}, input);
  // A cancelled prompt, a wrong password and a sudo that cannot be started all end in the same
  // text.
  if (!check || check.value().exit_status != 0) return Error{std::string(text::kAuthenticationFailed)};
  // -S reads the password from standard input and -p "" silences the prompt. The "--" ends sudo's
  // own options, so what follows is taken as the command.
  command.insert(command.begin(), {"sudo", "-S", "-k", "-p", "", "--"});
  auto outcome = runner.run(command, input);
  if (!outcome) return Error{outcome.error()};
  if (outcome.value().exit_status != 0) return Error{std::string(failure)};
  return Done{};
}

BundleType build_bundle_type() {
  std::string_view built = kBuildBundleType;
  if (built == "deb") return BundleType::kDeb;
  if (built == "rpm") return BundleType::kRpm;
  return BundleType::kUnknown;
}

}  // namespace

// A non-empty APPIMAGE wins over the kind set at build time. An unrecognised build kind becomes
// kUnknown, which install_package refuses.
Installation detect_installation() {
  const char* appimage = std::getenv("APPIMAGE");
  if (appimage != nullptr && *appimage != '\0') return {BundleType::kAppImage, appimage};
  return {build_bundle_type(), {}};
}

bool RealCommandRunner::has_program(std::string_view name) {
  return GMemPtr<gchar>(g_find_program_in_path(std::string(name).c_str())) != nullptr;
}

// argv must not be empty, since its first element is the program and also names it in errors. The
// arguments go to the program directly, without a shell, so spaces and quotes in a path need no
// escaping.
Result<CommandOutcome> RealCommandRunner::run(const std::vector<std::string>& argv, std::string_view input) {
  std::vector<const gchar*> args;
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  // GLib finds the end of the array by this null. The pointers borrow from argv, which outlives
  // the call.
  args.push_back(nullptr);
  GError* raw_error = nullptr;
  GObjectPtr<GSubprocess> process(g_subprocess_newv(
      args.data(), static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE),
      &raw_error));
  if (!process) {
    GErrorPtr error(raw_error);
    return Error{"Failed to run " + argv.front() + ": " + error->message};
  }
  GBytesPtr stdin_bytes(g_bytes_new(input.data(), input.size()));
  GBytes* raw_out = nullptr;
  // Feeds the input, closes the pipe, collects the output and waits for the exit in one call.
  // Writing and reading one after the other could block both sides once a pipe is full.
  if (!g_subprocess_communicate(process.get(), stdin_bytes.get(), nullptr, &raw_out, nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    return Error{"Failed to run " + argv.front() + ": " + error->message};
  }
  GBytesPtr out(raw_out);
  // The exit status is defined only for a normal exit, so a program killed by a signal is an
  // error. A non-zero status is not: the caller judges it.
  if (!g_subprocess_get_if_exited(process.get())) return Error{argv.front() + " did not exit normally"};
  CommandOutcome outcome;
  outcome.exit_status = g_subprocess_get_exit_status(process.get());
  if (out) {
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(out.get(), &size));
    // GLib may return null for empty bytes, hence the "" with a size of 0.
    outcome.output.assign(data ? data : "", size);
  }
  return outcome;
}

Result<Done> install_appimage(const std::filesystem::path& package, const std::filesystem::path& appimage) {
  std::error_code ec;
  // Follows symbolic links, so that the rename replaces the image itself and not a link pointing
  // to it.
  std::filesystem::path target = std::filesystem::canonical(appimage, ec);
  if (ec) return Error{text::io_failed("Failed to find the AppImage", appimage.string(), ec.message())};
  SiblingFile out(target);
  if (out.fd() < 0) return io_error("Failed to create a file beside", target, out.open_error());
  constexpr std::string_view kGzipMagic = "\x1f\x8b";
  // The content decides, not the file name: a gzip header means a tar to unpack, anything else is
  // taken as the image.
  auto written = starts_with_bytes(package, kGzipMagic) ? extract_from_tar_gz(package, out) : copy_plain(package, out);
  if (!written) return written;
  return out.replace(target);
}

Result<Done> install_deb(const std::filesystem::path& package, CommandRunner& runner) {
  // An ar archive whose first member is "debian-binary".
  constexpr std::string_view kDebHead = "!<arch>\ndebian-binary";
  // Tested before asking for rights, so a wrong file fails without a password prompt.
  if (!starts_with_bytes(package, kDebHead)) return Error{std::string(text::kNotADeb)};
  return run_as_admin({"dpkg", "-i", package.string()}, text::kDebInstallFailed, runner);
}

Result<Done> install_rpm(const std::filesystem::path& package, CommandRunner& runner) {
  return run_as_admin({"rpm", "-U", package.string()}, text::kPackageInstallFailed, runner);
}

Result<Done> install_package(const std::filesystem::path& package, const Installation& installation,
                             CommandRunner& runner) {
  // kUnknown leaves the switch and meets the error below, as would a value outside the enum.
  switch (installation.bundle_type) {
    case BundleType::kAppImage:
      return install_appimage(package, installation.appimage);
    case BundleType::kDeb:
      return install_deb(package, runner);
    case BundleType::kRpm:
      return install_rpm(package, runner);
    case BundleType::kUnknown:
      break;
  }
  return Error{std::string(text::kUnsupportedInstallation)};
}

}  // namespace quillory::updater
