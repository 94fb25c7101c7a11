#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/error_numbers.h"
#include "platform/stream_files.h"
#include "records/bulletin_file.h"

namespace top {

/// The output file, as the bulletin's destination: written to a new file
/// that takes the named one's place only once complete, by the rules of
/// the viewer's -o. Every failure is its DOS error number.
class TopOutput final : public BulletinDestination {
 public:
  /// Looks the name up as quellox looks up its bulletin, and refuses with
  /// 5 a file that is one of `inputs` or is locked by another writer.
  platform::ErrorNumber create(const std::string& path, std::span<const platform::FileIdentity> inputs);
  platform::ErrorNumber write(std::span<const char> bytes) override;
  void abandon() override {
    if (file_) {
      file_->abandon();
    }
  }
  /// Puts the complete output in the named file's place.
  platform::ErrorNumber complete();
  /// What the new file could not keep of the one it replaced, in words.
  const std::optional<std::string>& notKept() const { return file_->notKept(); }

 private:
  std::optional<platform::OutputFile> file_;  // none until created
};

}  // namespace top
