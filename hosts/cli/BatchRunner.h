#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dotloom::cli {

// One file of a batch: where it comes from and where its result goes.
struct BatchItem {
    std::string input;
    std::string output;
};

// The outputs of `inputs` in `outdir`, each keeping its input's file name (with
// `extension` in place of its own, when given). Refuses standard input and two
// inputs with the same output name (UsageError) before anything is written, then
// creates `outdir` if it is missing (FileError if it cannot).
std::vector<BatchItem> planBatch(const std::vector<std::string>& inputs, const std::string& outdir,
                                 const std::string& extension = {});

// Creates `outdir` and its parents if missing; FileError if that fails or it is
// not a folder.
void createOutputFolder(const std::string& outdir);

// Runs `work` over every item, `jobs` at a time. A failing item does not stop the
// others: each failure becomes one line on stderr naming the file, in the order
// of the items whatever the number of jobs. With `progress`, a progress line on
// stderr follows the batch and is cleared at the end. Returns the failure count.
class BatchRunner {
  public:
    using Work = std::function<void(const BatchItem&)>;

    BatchRunner(unsigned jobs, bool progress) : jobs_(jobs ? jobs : 1), progress_(progress) {}
    size_t run(const std::vector<BatchItem>& items, const Work& work) const;

  private:
    unsigned jobs_;
    bool progress_;
};

} // namespace dotloom::cli
