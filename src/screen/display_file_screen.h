#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/reader.h"

namespace view {

/// Light grey on black, the colour a caller's screen starts in.
inline constexpr std::uint8_t kOrdinaryText = 0x07;

/// Display files shown one after another, each handed over a part at a time.
class FileScreen {
 public:
  virtual ~FileScreen() = default;
  /// The next file, before its first part, is in this dialect.
  virtual void startFile(dialects::Dialect dialect) = 0;
  /// Shows the next part of a display file; a code cut in two by the end of
  /// the part waits for the next one.
  virtual void show(std::string_view part) = 0;
  /// The end of a file: a code still held back is shown as it stands.
  virtual void endFile() = 0;
  /// The last file has been shown.
  virtual void finish() = 0;

 protected:
  FileScreen() = default;
  FileScreen(const FileScreen&) = delete;
  FileScreen& operator=(const FileScreen&) = delete;
};

/// A screen that display files in @X codes are shown on, one after
/// another, as they stream to a terminal or a console. This part reads them: it takes each file a part at a time, splits the codes from
/// the text and follows the colour they set; the screen that derives from
/// it draws what they ask for.
class DisplayFileScreen : public FileScreen {
 public:
  /// Every file is read in @X codes here.
  void startFile(dialects::Dialect) final {}
  void show(std::string_view part) final;
  void endFile() final;
  /// Nothing is held back: each part is shown as it is read.
  void finish() final {}

 protected:
  DisplayFileScreen() = default;

  /// The text attribute that the codes so far have set.
  std::uint8_t attribute() const { return attribute_; }

 private:
  /// Bytes of the file, control bytes included, in the attribute.
  virtual void write(std::string_view bytes, std::uint8_t attribute) = 0;
  /// "@CLS@", in the attribute.
  virtual void clearScreen(std::uint8_t attribute) = 0;

  void showPieces();

  // The @X codes read as the caller's screen reads them.
  std::unique_ptr<dialects::Reader> reader_ = dialects::readerOf(dialects::Dialect::pcb);
  std::vector<dialects::Piece> pieces_;
  std::uint8_t attribute_ = kOrdinaryText;
};

}  // namespace view
