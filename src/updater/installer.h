// Puts a verified update package in place of the running installation:
// an AppImage is replaced in one rename (the package being the image or a
// gzip tar holding it); a .deb or .rpm is installed with administrator
// rights through policy-kit, or through sudo after a graphical password
// prompt where policy-kit is missing. Only call it with a package whose
// signature has been verified.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "updater/manifest.h"
#include "updater/minisign.h"

namespace quillory::updater {

struct Installation {
  BundleType bundle_type = BundleType::kUnknown;
  std::filesystem::path appimage;  // the running image, for BundleType::kAppImage
};

// The running installation: an AppImage when the AppImage runtime named one
// in $APPIMAGE, else the package kind the build was made for.
Installation detect_installation();

struct CommandOutcome {
  int exit_status = 0;
  std::string output;  // standard output
};

// Runs the external programs of a package installation; a fake stands in
// for it in tests.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual bool has_program(std::string_view name) = 0;
  // Runs argv[0] found on PATH with `input` on standard input. Fails only
  // when the program could not be started or did not exit normally.
  virtual Result<CommandOutcome> run(const std::vector<std::string>& argv, std::string_view input) = 0;
};

class RealCommandRunner : public CommandRunner {
 public:
  bool has_program(std::string_view name) override;
  Result<CommandOutcome> run(const std::vector<std::string>& argv, std::string_view input) override;
};

Result<Done> install_package(const std::filesystem::path& package, const Installation& installation,
                             CommandRunner& runner);

// The steps of install_package, by kind.
Result<Done> install_appimage(const std::filesystem::path& package, const std::filesystem::path& appimage);
Result<Done> install_deb(const std::filesystem::path& package, CommandRunner& runner);
Result<Done> install_rpm(const std::filesystem::path& package, CommandRunner& runner);

}  // namespace quillory::updater
