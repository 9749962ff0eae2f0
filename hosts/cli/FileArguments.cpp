/*
 * Adds the shared IN, -o, --outdir, --jobs and --quiet arguments to a command. run later does the
 * work either once for a single file, or through planBatch and BatchRunner for a folder. Call
 * addTo while the command is being built, and run from its callback after parsing.
 */
#include "hosts/cli/FileArguments.h"

#include "hosts/cli/BatchRunner.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Streams.h"

#include <CLI/CLI.hpp>

#include <thread>
#include <unistd.h>

namespace dotloom::cli {

std::shared_ptr<FileArguments> FileArguments::addTo(CLI::App& command, const FileKinds& kinds) {
    // Shared because CLI11 writes into these members, so the caller keeps the object alive through
    // its callback.
    auto a = std::make_shared<FileArguments>();
    // hardware_concurrency may return 0, hence the floor of 1.
    a->jobs_ = std::max(1u, std::thread::hardware_concurrency());
    a->outdirExtension_ = kinds.outdirExtension;
    command.add_option("IN", a->inputs_, kinds.inputHelp)->required();
    auto* output = command.add_option(
        "-o,--output", a->output_,
        "the PNG file to write for one IN (may be IN); - writes standard output");
    const std::string named = kinds.outdirExtension.empty()
                                  ? "each keeping its file name"
                                  : "each named after it with " + kinds.outdirExtension;
    auto* outdir = command.add_option("--outdir", a->outdir_,
                                      "the folder for the outputs of several INs, " + named +
                                          " (created if missing)");
    // Giving both -o and --outdir is a parse error.
    output->excludes(outdir);
    outdir->excludes(output);
    command.add_option("-j,--jobs", a->jobs_, "files done at once with --outdir")
        ->check(CLI::Range(1u, 256u))
        ->capture_default_str();
    command.add_flag("-q,--quiet", a->quiet_, "no progress line");
    return a;
}

void FileArguments::run(const Work& work) const {
    if (outdir_.empty()) {
        if (output_.empty())
            throw UsageError("give -o,--output OUT for one input or --outdir DIR for several");
        if (inputs_.size() > 1)
            throw UsageError("-o takes one input; give --outdir DIR for " +
                             std::to_string(inputs_.size()) + " inputs");
        refuseTerminalOutput(output_);
        work(inputs_.front(), output_);
        return;
    }
    const std::vector<BatchItem> items = planBatch(inputs_, outdir_, outdirExtension_);
    // The progress line appears only when stderr is a terminal and --quiet was not given.
    const BatchRunner runner(jobs_, !quiet_ && ::isatty(STDERR_FILENO));
    const size_t failed =
        runner.run(items, [&](const BatchItem& item) { work(item.input, item.output); });
    // The message counts failures against the batch size, e.g. "2 of 5"; the runner has already
    // printed each failure's line.
    if (failed) throw BatchFailed(std::to_string(failed) + " of " + std::to_string(items.size()));
}

} // namespace dotloom::cli
