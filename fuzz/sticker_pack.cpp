// Sticker packs as `dotloom pack check` reads them: a ZIP (names, sizes and
// checksums checked by the reader), then every rule of a target over what it
// holds: contents.json or pack.json, and each sticker through the decoders. The
// first byte picks the target.
#include "fuzz/FuzzInput.h"
#include "platform/zip/Zip.h"
#include "stickers/PackCheck.h"
#include "stickers/native/NativeStickerCodecs.h"

using namespace dotloom::stickers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dotloom::fuzz::FuzzInput in(data, size);
    const StickerTarget target = allTargets()[in.choice(allTargets().size())];
    const std::span<const uint8_t> archive = in.rest();
    const platform::ZipReadResult read = platform::readZip(archive);
    FUZZ_CHECK(read.entries.has_value() == read.error.empty());
    if (!read.entries) return 0;
    PackFiles files;
    for (const platform::ZipEntry& entry : *read.entries) {
        FUZZ_CHECK(platform::isSafeZipName(entry.name));
        files.push_back({entry.name, entry.bytes});
    }
    for (const PackProblem& problem :
         checkPack(files, stickerRules(target), NativeStickerProbe())) {
        FUZZ_CHECK(!problem.file.empty());
        FUZZ_CHECK(!problem.rule.empty() && !problem.message.empty());
    }
    return 0;
}
