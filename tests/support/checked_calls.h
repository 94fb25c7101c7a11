#pragma once

#include <string>

namespace testing_support {

/// The system calls of the tests' own set-up, each throwing when it fails,
/// so that a test cannot go on from a set-up that did not happen.
void removeFile(const std::string& path);
void renameFile(const std::string& from, const std::string& to);
void changeMode(const std::string& path, unsigned mode);
void changeOwner(const std::string& path, unsigned owner, unsigned group);
void makeSymbolicLink(const std::string& target, const std::string& link);
void makeHardLink(const std::string& existing, const std::string& link);
void makeFifo(const std::string& path);

}  // namespace testing_support
