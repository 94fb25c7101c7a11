#include "platform/attribute_console.h"

// A POSIX terminal takes escape sequences: no console is drawn in
// attributes here, so none is ever made.
namespace platform {

bool AttributeConsole::onStandardOutput() { return false; }

AttributeConsole::AttributeConsole(int widestRow) : widestRow_(widestRow) {}

AttributeConsole::~AttributeConsole() = default;

void AttributeConsole::write(std::string_view, std::uint8_t) {}

void AttributeConsole::clear(std::uint8_t) {}

bool AttributeConsole::atStartOfRow() const { return true; }

}  // namespace platform
