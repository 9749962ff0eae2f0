#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace dotloom::cli {

// What a command's files hold: IN's help, and the extension each output in --outdir
// takes in place of its input's (empty: the input's own file name).
struct FileKinds {
    std::string inputHelp = "the sprite PNGs to read; - reads standard input";
    std::string outdirExtension;
};

// The inputs and outputs of a command that turns files into PNG files:
//   IN -o OUT              one file ("-" for standard input or output)
//   IN... --outdir DIR     many, each keeping its file name, --jobs at a time
// with --quiet to hide the progress line.
class FileArguments {
  public:
    using Work = std::function<void(const std::string& input, const std::string& output)>;

    // Adds the arguments to `command`; they live in the returned object.
    static std::shared_ptr<FileArguments> addTo(CLI::App& command, const FileKinds& kinds = {});

    // How many inputs were given.
    size_t inputCount() const { return inputs_.size(); }

    // Checks the combination (UsageError), then runs `work` on one input, letting
    // its errors through, or on a batch, reporting each failure and throwing
    // BatchFailed at the end if any.
    void run(const Work& work) const;

  private:
    std::vector<std::string> inputs_;
    std::string output_;
    std::string outdir_;
    std::string outdirExtension_;
    unsigned jobs_ = 1;
    bool quiet_ = false;
};

} // namespace dotloom::cli
