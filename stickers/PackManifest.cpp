/*
 * Converts between a PackManifest and the text of pack.json. Writing emits the fields in a fixed
 * order, with tray and cover only when they are set. Reading demands title, author, a known target
 * and a stickers array, and stops at the first field that fails. In that case it returns an error
 * prefixed with the file's name instead of a manifest.
 */
#include "stickers/PackManifest.h"

#include "stickers/JsonFields.h"

namespace dotloom::stickers {

namespace {

using json::Json;

// Every read failure goes through here, so each message starts with "pack.json: ".
ManifestReadResult failure(const std::string& reason) {
    return {std::nullopt, std::string(packManifestName) + ": " + reason};
}

std::optional<ManifestSticker> readSticker(const Json& item) {
    ManifestSticker sticker;
    const auto file = json::stringField(item, "file");
    const auto emoji = json::stringsField(item, "emoji");
    const auto animated = json::boolField(item, "animated");
    const auto width = json::integerField(item, "width");
    const auto height = json::integerField(item, "height");
    const auto bytes = json::integerField(item, "bytes");
    // All six fields are required and each must have the right JSON kind; any one absent or
    // mistyped rejects the whole sticker.
    if (!file || !emoji || !animated || !width || !height || !bytes) return std::nullopt;
    return ManifestSticker{*file, *emoji, *animated, *width, *height, *bytes};
}

} // namespace

std::string writeManifest(const PackManifest& manifest) {
    json::OrderedJson stickers = json::OrderedJson::array();
    for (const ManifestSticker& sticker : manifest.stickers)
        stickers.push_back({{"file", sticker.file},
                            {"emoji", sticker.emoji},
                            {"animated", sticker.animated},
                            {"width", sticker.width},
                            {"height", sticker.height},
                            {"bytes", sticker.bytes}});
    json::OrderedJson out = {{"title", manifest.title},
                             {"author", manifest.author},
                             {"target", std::string(rawValue(manifest.target))},
                             {"stickers", stickers}};
    // Empty tray or cover names are left out rather than written as empty strings; readManifest
    // turns an absent one back into empty.
    if (!manifest.tray.empty()) out["tray"] = manifest.tray;
    if (!manifest.cover.empty()) out["cover"] = manifest.cover;
    return json::print(out);
}

ManifestReadResult readManifest(const std::string& text) {
    const std::optional<Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) return failure("not a JSON object");
    PackManifest manifest;
    const auto title = json::stringField(*parsed, "title");
    const auto author = json::stringField(*parsed, "author");
    const auto target = json::stringField(*parsed, "target");
    if (!title) return failure("no \"title\" text");
    if (!author) return failure("no \"author\" text");
    // The target must be text, and a name that targetFromRaw knows.
    if (!target || !targetFromRaw(*target)) return failure("no known \"target\"");
    const Json* stickers = json::field(*parsed, "stickers");
    if (!stickers || !stickers->is_array()) return failure("no \"stickers\" list");
    manifest.title = *title;
    manifest.author = *author;
    manifest.target = *targetFromRaw(*target);
    for (const Json& item : *stickers) {
        std::optional<ManifestSticker> sticker = readSticker(item);
        // The number is 1-based: a bad third entry reports "sticker 3", because two stickers were
        // already pushed.
        if (!sticker)
            return failure("sticker " + std::to_string(manifest.stickers.size() + 1) +
                           " needs \"file\", \"emoji\", \"animated\", \"width\", \"height\" "
                           "and \"bytes\"");
        manifest.stickers.push_back(std::move(*sticker));
    }
    // Optional: a tray or cover that is missing, or that is not text, becomes empty.
    manifest.tray = json::stringField(*parsed, "tray").value_or("");
    manifest.cover = json::stringField(*parsed, "cover").value_or("");
    return {std::move(manifest), {}};
}

} // namespace dotloom::stickers
