#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/conference_user_record.h"

inline constexpr std::size_t kNameWidth = 17;
inline constexpr std::size_t kLocationWidth = 25;
inline constexpr std::size_t kMonthFilesWidth = 9;
inline constexpr std::size_t kMonthUploadKWidth = 14;
inline constexpr std::size_t kPostedWidth = 6;

/// Appends the record's line to the bulletin: two text columns cut to their
/// width on the screen by backspaces (the file keeps the whole text), three
/// right-aligned number columns, CR LF.
void writeUserLine(const ConferenceUserRecord& record);

/// Appends the text and what it takes to make it fill width + 1 positions:
/// fill spaces, or backspaces back over what runs past the column, then one
/// space.
void writeTextColumn(std::string_view text, std::size_t width);

/// Whether a number column is followed by a space: the last column has one
/// only after a value that fills it.
enum class ColumnSeparator { always, afterFullWidthOnly };

/// Appends the value right-aligned in `width` positions and its separator.
/// A value longer than the column is written whole, with its separator, so
/// that no digit is lost; the rest of the line then moves right. A `colour`
/// code given is the value's own, and the plain colour follows the value.
void writeNumberColumn(std::int32_t value, std::size_t width, ColumnSeparator separator = ColumnSeparator::always,
                       std::string_view colour = {});
