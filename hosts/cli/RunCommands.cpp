#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Files.h"
#include "hosts/session/SessionRunner.h"
#include "hosts/session/SessionScript.h"
#include "hosts/session/StudioSessionRunner.h"

#include <CLI/CLI.hpp>

#include "hosts/server/UniqueFd.h"
#include "platform/foundation/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dotloom::cli {

namespace {

struct RunArguments {
    std::string script;
    std::string documents;
    std::string report;
};

// A relative report name lands beneath the run's folder like the script's own
// outputs, with no link followed on the way.
void writeReport(const std::string& name, const std::string& json) {
    const std::span bytes(reinterpret_cast<const uint8_t*>(json.data()), json.size());
    if (std::filesystem::path(name).is_absolute()) return writeFileAtomically(name, bytes);
    if (const auto failed = platform::writeFileBeneath(".", name, bytes))
        throw FileError(name, "cannot write: " + failed->reason);
}

void finish(const RunArguments& args, const session::RunResult& result) {
    if (!args.report.empty()) writeReport(args.report, result.reportJson);
    if (!result.ok) throw FileError(args.script, result.error);
}

// One private folder below `parent`: made 0700 if missing, never a link, never
// someone else's; an existing one of ours is made private too.
UniqueFd privateFolder(int parent, const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError(path.string(), std::string("cannot create: ") + std::strerror(errno));
    UniqueFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0)
        throw FileError(path.string(), "not a folder (a symbolic link is not followed)");
    if (info.st_uid != ::geteuid()) throw FileError(path.string(), "belongs to another user");
    if ((info.st_mode & 077) != 0) ::fchmod(fd.get(), 0700);
    return fd;
}

// $XDG_DATA_HOME/dotloom/documents, or ~/.local/share/dotloom/documents: the data
// folder is the user's own choice; the two folders below it are private.
std::filesystem::path defaultDocuments() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base;
    if (data && data[0] == '/') // relative values are to be ignored
        base = data;
    else if (home && home[0] == '/')
        base = std::filesystem::path(home) / ".local" / "share";
    else
        throw UsageError("no home folder to keep the documents in; give --documents");
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    UniqueFd baseFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!baseFd)
        throw FileError(base.string(), std::string("cannot open: ") + std::strerror(errno));
    const UniqueFd app = privateFolder(baseFd.get(), base / "dotloom");
    privateFolder(app.get(), base / "dotloom" / "documents");
    return base / "dotloom" / "documents";
}

// A folder the user named is theirs as it is; a missing one is made, so that no
// Send fails for want of it.
std::filesystem::path givenDocuments(const std::string& name) {
    std::error_code ec;
    std::filesystem::create_directories(name, ec);
    if (ec) throw FileError(name, "cannot create: " + ec.message());
    return name;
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
    options.documents =
        args.documents.empty() ? defaultDocuments() : givenDocuments(args.documents);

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
                    "made if missing; default: $XDG_DATA_HOME/dotloom/documents "
                    "(~/.local/share/dotloom/documents), private to you");
    run->add_option(
        "--report", args->report,
        "write a JSON report (a relative name lands beneath this folder, with no "
        "symbolic link followed): stickers inserted, presentation requests, final tool, "
        "tool colour and zoom; for the Studio also the sprite size, history and "
        "recent colours");
    run->callback([args] { runSession(*args); });
}

} // namespace dotloom::cli
