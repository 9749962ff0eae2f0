#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Files.h"
#include "hosts/session/SessionRunner.h"
#include "hosts/session/SessionScript.h"
#include "hosts/session/StudioSessionRunner.h"

#include <CLI/CLI.hpp>

#include <filesystem>

namespace dotloom::cli {

namespace {

struct RunArguments {
    std::string script;
    std::string documents;
    std::string report;
};

void finish(const RunArguments& args, const session::RunResult& result) {
    if (!args.report.empty()) {
        const std::string& json = result.reportJson;
        writeFileAtomically(args.report,
                            std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
    }
    if (!result.ok) throw FileError(args.script, result.error);
}

void runStudio(const RunArguments& args, std::string_view text) {
    const session::StudioParseResult parsed = session::parseStudioScript(text);
    if (!parsed.script) throw UsageError(args.script + ": " + parsed.error);
    finish(args, session::runStudioScript(*parsed.script, {}));
}

void runSession(const RunArguments& args) {
    // One byte past the limit is enough for the parser to refuse the size, as a usage error.
    const std::vector<uint8_t> bytes = readFileStart(args.script, session::maxScriptBytes + 1);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (session::isStudioScript(text)) return runStudio(args, text);
    const session::ParseResult parsed = session::parseScript(text);
    if (!parsed.script) throw UsageError(args.script + ": " + parsed.error);

    session::RunOptions options;
    options.documents = args.documents.empty()
                            ? std::filesystem::temp_directory_path() / "dotloom-documents"
                            : std::filesystem::path(args.documents);
    std::error_code ec;
    if (args.documents.empty()) std::filesystem::create_directories(options.documents, ec);

    finish(args, session::runScript(*parsed.script, options));
}

} // namespace

void registerRunCommands(CLI::App& app) {
    auto args = std::make_shared<RunArguments>();
    CLI::App* run = app.add_subcommand(
        "run", "Run the messaging extension or the Studio (\"host\": \"studio\") headless from a "
               "session script (see the README)");
    run->add_option("script", args->script, "the session script (JSON)")->required();
    run->add_option("--documents", args->documents,
                    "the extension's documents directory (where TempSticker.png is written); "
                    "default: dotloom-documents in the temporary folder");
    run->add_option("--report", args->report,
                    "write a JSON report: stickers inserted, presentation requests, final tool, "
                    "tool colour and zoom; for the Studio also the sprite size, history and "
                    "recent colours");
    run->callback([args] { runSession(*args); });
}

} // namespace dotloom::cli
