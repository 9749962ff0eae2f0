/*
 * Plans and runs batches of file conversions. planBatch gives each input a distinct output path in
 * one folder and creates that folder only after every check passes. BatchRunner::run then lets
 * workers pull item indices from a shared atomic counter. Each worker writes only its own item's
 * failure slot, and the failures are printed after every thread has joined, in item order.
 */
#include "hosts/cli/BatchRunner.h"

#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/ProgressLine.h"
#include "hosts/cli/Streams.h"
#include "platform/foundation/TerminalText.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>

namespace dotloom::cli {

namespace fs = std::filesystem;

namespace {

// The failure of one item as a single line that names its file.
std::string failureLine(const BatchItem& item, const std::exception& error) {
    // A FileError's message already names the path and is escaped, so prefixing the input name
    // would repeat it.
    if (dynamic_cast<const FileError*>(&error)) return error.what(); // escaped already
    return platform::escapeControlCharacters(inputName(item.input) + ": " + error.what());
}

} // namespace

void createOutputFolder(const std::string& outdir) {
    std::error_code error;
    fs::create_directories(outdir, error);
    if (error) throw FileError(outdir, "cannot create the folder: " + error.message());
    // Catches a path that exists but is not a folder.
    if (!fs::is_directory(outdir, error)) throw FileError(outdir, "is not a folder");
}

std::vector<BatchItem> planBatch(const std::vector<std::string>& inputs, const std::string& outdir,
                                 const std::string& extension) {
    if (isStandardStream(outdir))
        throw UsageError("--outdir: standard output takes one picture; use -o - with one input");
    std::vector<BatchItem> items;
    std::map<std::string, std::string> inputOfName;
    for (const std::string& input : inputs) {
        if (isStandardStream(input))
            throw UsageError("standard input has no file name: read it with one input and -o");
        std::string name = fs::path(input).filename().string();
        // Inputs such as "dir/" or ".." have no file name to keep.
        if (name.empty() || name == "." || name == "..")
            throw UsageError(input + ": not a file name");
        if (!extension.empty()) name = fs::path(name).replace_extension(extension).string();
        // Inputs such as a/hero.png and b/hero.png map to one name; the map keeps the first input
        // so the error can name both.
        const auto [known, added] = inputOfName.emplace(name, input);
        if (!added)
            throw UsageError("--outdir: " + known->second + " and " + input +
                             " would both be written to " + (fs::path(outdir) / name).string());
        items.push_back({input, (fs::path(outdir) / name).string()});
    }
    createOutputFolder(outdir);
    return items;
}

size_t BatchRunner::run(const std::vector<BatchItem>& items, const Work& work) const {
    std::vector<std::optional<std::string>> failures(items.size());
    std::optional<ProgressLine> progress;
    if (progress_ && items.size() > 1) progress.emplace(STDERR_FILENO, items.size());

    std::atomic<size_t> next = 0;
    auto worker = [&] {
        // next++ is atomic, so each index goes to exactly one worker, and the loop ends once the
        // counter passes the last item.
        for (size_t i; (i = next++) < items.size();) {
            try {
                work(items[i]);
            } catch (const std::exception& error) {
                failures[i] = failureLine(items[i], error);
            }
            if (progress) progress->finished(items[i].input);
        }
    };
    // The calling thread is also a worker, so only threads - 1 more are started; with no items,
    // none start and worker returns at once.
    const size_t threads = std::min<size_t>(jobs_, items.size());
    std::vector<std::jthread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    // Clearing the vector of jthreads joins them, so every failure slot has been written before it
    // is read below.
    pool.clear(); // joins
    if (progress) progress->clear();

    size_t failed = 0;
    for (const auto& failure : failures)
        if (failure) {
            std::cerr << "dotloom: " << *failure << '\n';
            ++failed;
        }
    std::cerr << std::flush;
    return failed;
}

} // namespace dotloom::cli
