#pragma once

#include <string>
#include <vector>

namespace dotloom::stickers {

// One broken rule: the file it is about (or the pack's own file), a short name
// for the rule ("bytes", "size", "emoji", ...) and a sentence saying what is wrong.
struct PackProblem {
    std::string file;
    std::string rule;
    std::string message;

    bool operator==(const PackProblem&) const = default;
};

using PackProblems = std::vector<PackProblem>;

} // namespace dotloom::stickers
