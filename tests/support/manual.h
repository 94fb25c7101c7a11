#pragma once

#include <string>
#include <string_view>

#include "state/check_places.h"
#include "support/needed_tool.h"

namespace testing_support {

/// Whether man can show quellox(1) to the tests below.
bool manIsInstalled();

/// quellox(1) as man shows it, from the page that the build generated and
/// installs, every run of blanks and line breaks made one blank.
const std::string& manualText();

/// The place that quellox(1) gives for the operation: the "XXXX:XXXX" in
/// front of its text, or empty when the manual has no such entry.
std::string placeInManual(std::string_view operation);

/// The report that leads a sysop to the manual's entry for the place:
/// "Runtime error NNN at XXXX:XXXX." and CR LF, the place as the manual
/// gives it.
std::string reportInManual(int errorNumber, CheckPlace place);

/// Another manual page as man shows it, as manualText() does quellox(1).
std::string renderedManual(const std::string& page);

/// placeInManual and reportInManual for that page's text.
std::string placeInText(const std::string& manual, std::string_view operation);
std::string reportInText(const std::string& manual, int errorNumber, CheckPlace place);

}  // namespace testing_support

/// Ends a test that reads quellox(1) where man is missing (as
/// QUELLOX_NEEDS_TOOL does).
#define QUELLOX_NEEDS_MAN() QUELLOX_NEEDS_TOOL(testing_support::manIsInstalled(), "man (man-db)")
