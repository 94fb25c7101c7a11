#pragma once

#include <span>
#include <string>

#include "platform/error_numbers.h"
#include "platform/stream_files.h"
#include "state/bulletin_file.h"

namespace top {

/// The output file, as the bulletin's destination: written to a new file
/// that takes the named one's place only once complete, by the rules of
/// the viewer's -o. Every failure is its DOS error number.
class TopOutput final : public BulletinDestination {
 public:
  platform::ErrorNumber create(const std::string& path);
  platform::ErrorNumber write(std::span<const char> bytes) override;
  void abandon() override { file_.abandon(); }
  /// Puts the complete output in the named file's place.
  platform::ErrorNumber complete();

 private:
  platform::OutputFile file_ = platform::OutputFile::standardOutput();  // until created
};

}  // namespace top
