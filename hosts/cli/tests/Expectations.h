/*
 * Holds gtest checks on a CommandResult. Success means exit code 0 and an empty stderr. Failure
 * means the given exit code, exactly one newline-terminated stderr line containing a phrase, and
 * an empty stdout. lines splits stdout for tests that compare it line by line.
 */
#pragma once

#include "CommandRunner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dotloom::cli::test {

inline void expectSuccess(const CommandResult& r) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// A failure is one line on stderr that mentions `mentions`, with nothing on stdout.
inline void expectFailure(const CommandResult& r, int exitCode, const std::string& mentions) {
    EXPECT_EQ(r.exitCode, exitCode) << r.err;
    // Counting newlines enforces the single-line rule, so a second line, even an empty one, fails.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // Only text ended by '\n' is kept: "a\nb" gives {"a"} and an empty string gives no lines.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

} // namespace dotloom::cli::test
