// The Studio module's sticker calls: one sticker for a messenger, and a whole
// sticker pack, made from the document file the page keeps (studio_document_file)
// by the same code as the command's. The formats the module has no writer for
// come back to the page through Module.stickerEncode (see page/sticker-codecs.js).
#include "hosts/web/studio/PageStickerEncoder.h"
#include "hosts/web/studio/StudioStickers.h"

#include "platform/animation/Apng.h"
#include "stickers/HeaderProbe.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace dotloom;
using namespace dotloom::stickers;

// Asks the page to write `format`: frames of RGBA rows, one after another. The
// page asks studio_sticker_receive for room and puts the file there; it returns
// the length, or -1 when the room holds a reason instead.
EM_JS(int, page_sticker_encode,
      (const char* format, int effort, int width, int height, int count, const uint8_t* rgba,
       const int* durations),
      {
          if (!Module.stickerEncode) return -2;
          return Module.stickerEncode(UTF8ToString(format), effort, width, height, count, rgba,
                                      durations);
      });

namespace {

std::vector<uint8_t> received;
std::vector<uint8_t> stickerBytes;
std::string reply;
StudioPackRequest packRequest;
StudioPack pack;

std::string_view text(const char* value) {
    return value ? std::string_view(value) : std::string_view();
}

std::optional<platform::Animation> documentAnimation(const uint8_t* data, int length) {
    if (!data || length <= 0) return std::nullopt;
    auto decoded = platform::decodeApng({data, size_t(length)});
    return std::move(decoded.animation);
}

platform::AnimationEncodeResult
encodeInPage(StickerFormat format, const platform::Animation& picture, EncodeEffort effort) {
    const size_t frameBytes = size_t(picture.width() * picture.height() * 4);
    std::vector<uint8_t> rgba(frameBytes * picture.frames.size());
    std::vector<int> durations;
    for (size_t f = 0; f < picture.frames.size(); ++f) {
        const auto bgra = picture.frames[f].image->bytes();
        uint8_t* out = rgba.data() + f * frameBytes;
        for (size_t p = 0; p + 3 < bgra.size() && p + 3 < frameBytes; p += 4) {
            out[p] = bgra[p + 2];
            out[p + 1] = bgra[p + 1];
            out[p + 2] = bgra[p];
            out[p + 3] = bgra[p + 3];
        }
        durations.push_back(picture.frames[f].durationMs);
    }
    const std::string name(formatName(format));
    const int length = page_sticker_encode(
        name.c_str(), effort == EncodeEffort::strongest ? 1 : 0, int(picture.width()),
        int(picture.height()), int(picture.frames.size()), rgba.data(), durations.data());
    if (length == -2) return {{}, "the page has no " + name + " encoder"};
    if (length < 0) return {{}, std::string(reinterpret_cast<const char*>(received.data()))};
    received.resize(size_t(length));
    return {std::move(received), {}};
}

const PageStickerEncoder& encoder() {
    static const PageStickerEncoder instance(encodeInPage);
    return instance;
}

const char* answer(std::string json) {
    reply = std::move(json);
    return reply.c_str();
}

} // namespace

extern "C" {

// Room for `length` bytes of what the page encoded (see page_sticker_encode).
EMSCRIPTEN_KEEPALIVE uint8_t* studio_sticker_receive(int length) {
    received.assign(size_t(length > 0 ? length : 0) + 1, 0);
    return received.data();
}

// Every target's rules as JSON (see stickerTargetsJson).
EMSCRIPTEN_KEEPALIVE const char* studio_sticker_targets() {
    return answer(stickerTargetsJson());
}

// The sticker of a document file for `target`, in the format `fileName`'s
// extension asks for: JSON (see stickerJson); the file in studio_sticker_output.
EMSCRIPTEN_KEEPALIVE const char* studio_sticker_make(const uint8_t* document, int length,
                                                     const char* target, const char* fileName) {
    stickerBytes.clear();
    const auto which = targetFromRaw(text(target));
    const auto sprite = documentAnimation(document, length);
    if (!which || !sprite)
        return answer(R"({"error":"There is no sprite to make a sticker of.","rules":[]})");
    StudioSticker sticker =
        makeStudioSticker(*sprite, *which, text(fileName), encoder(), HeaderStickerProbe());
    stickerBytes = std::move(sticker.file.bytes);
    sticker.file.bytes.resize(stickerBytes.size()); // its length for the JSON
    return answer(stickerJson(sticker));
}
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_sticker_output() {
    return stickerBytes.data();
}
EMSCRIPTEN_KEEPALIVE int studio_sticker_output_length() {
    return int(stickerBytes.size());
}

// A new pack request; 0 for a target that does not exist.
EMSCRIPTEN_KEEPALIVE int studio_pack_begin(const char* target, const char* title,
                                           const char* author) {
    const auto which = targetFromRaw(text(target));
    if (!which) return 0;
    packRequest = {*which, std::string(text(title)), std::string(text(author)), {}};
    pack = {};
    return 1;
}

// One sticker of the pack from a document file, with its emoji as typed; 0 when
// the bytes are no document.
EMSCRIPTEN_KEEPALIVE int studio_pack_add(const uint8_t* document, int length, const char* emoji) {
    auto sprite = documentAnimation(document, length);
    if (!sprite) return 0;
    packRequest.stickers.push_back({std::move(*sprite), std::string(text(emoji))});
    return 1;
}

// Makes and checks the pack: JSON (see packJson); its files through
// studio_pack_file and studio_pack_file_length.
EMSCRIPTEN_KEEPALIVE const char* studio_pack_make() {
    pack = makeStudioPack(packRequest, encoder(), HeaderStickerProbe());
    packRequest.stickers.clear();
    return answer(packJson(pack));
}
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_pack_file(int index) {
    return index >= 0 && size_t(index) < pack.files.size() ? pack.files[size_t(index)].bytes.data()
                                                           : nullptr;
}
EMSCRIPTEN_KEEPALIVE int studio_pack_file_length(int index) {
    return index >= 0 && size_t(index) < pack.files.size()
               ? int(pack.files[size_t(index)].bytes.size())
               : 0;
}

} // extern "C"
