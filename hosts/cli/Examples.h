#pragma once

#include <string>

// The examples at the foot of each help page, one for every form of the command.
namespace dotloom::cli {

// For `sprite COMMAND`, or for the whole `sprite` group when `command` is empty.
std::string spriteExamples(const std::string& command);
std::string sheetExamples();
std::string sheetSplitExamples();
// The overview that `dotloom help` and `dotloom --help` end with.
std::string overviewExamples();

} // namespace dotloom::cli
