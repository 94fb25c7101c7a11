#pragma once

/// The whole run, from the break handling to the exit code.
[[noreturn]] void runSequence();
