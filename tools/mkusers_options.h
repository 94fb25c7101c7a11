#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fixtures/user_records.h"

namespace mkusers {

/// What mkusers is asked to build, and from what.
struct Request {
  fixtures::SourceText text = fixtures::SourceText::utf8;
  std::string source;
  std::string conferenceDirectory;
  std::string dataDirectory;
};

struct ParsedRequest {
  Request request;
  bool help = false;
  bool version = false;
  std::optional<std::string> mistake;  // one line, for the user
};

/// Reads the words after the program's name as quellox-top reads its own:
/// options before, between or after the three operands, "--" ending them.
/// The first of --help, --version or a mistake stops the reading; a missing,
/// extra or empty operand is a mistake.
ParsedRequest parseRequest(std::span<const std::string_view> words);

}  // namespace mkusers
