#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "screen/caller_screen.h"

/// The caller's screen that a file makes, as the tests of the screen and
/// of the dialects read it.
namespace testing_support {

/// The rows a file in a dialect makes, handed over whole or a byte at a time.
inline std::vector<view::ScreenRow> screenOf(dialects::Dialect dialect, std::string_view file,
                                             bool byteAtATime = false) {
  std::vector<view::ScreenRow> rows;
  view::CallerScreen screen([&](const view::ScreenRow& row) { rows.push_back(row); }, dialect);
  if (byteAtATime) {
    for (const char byte : file) {
      screen.show(std::string_view(&byte, 1));
    }
  } else {
    screen.show(file);
  }
  screen.endFile();
  screen.finish();
  EXPECT_EQ(screen.rows(), static_cast<long long>(rows.size()));
  return rows;
}

/// A row's bytes, blanks at its end dropped.
inline std::string textOf(const view::ScreenRow& row) {
  std::string text;
  for (const auto& cell : row) {
    text += static_cast<char>(cell.byte);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace testing_support
