#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace dotloom::cli {

// The inputs and outputs of a command that turns PNG files into PNG files:
//   IN -o OUT              one file ("-" for standard input or output)
//   IN... --outdir DIR     many, each keeping its file name, --jobs at a time
// with --quiet to hide the progress line.
class FileArguments {
  public:
    using Work = std::function<void(const std::string& input, const std::string& output)>;

    // Adds the arguments to `command`; they live in the returned object.
    static std::shared_ptr<FileArguments> addTo(CLI::App& command);

    // Checks the combination (UsageError), then runs `work` on one input, letting
    // its errors through, or on a batch, reporting each failure and throwing
    // BatchFailed at the end if any.
    void run(const Work& work) const;

  private:
    std::vector<std::string> inputs_;
    std::string output_;
    std::string outdir_;
    unsigned jobs_ = 1;
    bool quiet_ = false;
};

} // namespace dotloom::cli
