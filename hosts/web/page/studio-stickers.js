// Stickers for the messengers, as the page asks the module for them: the targets'
// rules, one sticker of the document for a target, and a whole pack zipped as the
// messenger takes it. The module makes and checks everything; the page lends it
// its WebP and GIF encoders (sticker-codecs.js) and writes the ZIP.
import { loadStickerCodecs } from './sticker-codecs.js';

// People's names for the targets.
export const targetNames = {
  telegram: 'Telegram', 'telegram-emoji': 'Telegram emoji', whatsapp: 'WhatsApp', signal: 'Signal',
  discord: 'Discord', 'discord-emoji': 'Discord emoji', slack: 'Slack',
};

export function createStickerMaker(module) {
  let targets = null;
  let codecs = null;
  const withString = (text, work) => {
    const length = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(length);
    module.stringToUTF8(text, pointer, length);
    try { return work(pointer); } finally { module._free(pointer); }
  };
  const withBytes = (bytes, work) => {
    const pointer = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, pointer);
    try { return work(pointer, bytes.length); } finally { module._free(pointer); }
  };
  const json = (pointer) => JSON.parse(module.UTF8ToString(pointer));
  const ready = () => (codecs ??= loadStickerCodecs(module).catch((error) => { codecs = null; throw error; }));

  return {
    // [{ target, width, height, size, formats: [{ format, extension, animated }],
    //   stillBytes, animatedBytes, pack: { still, animated, minStickers, … } }]
    targets() { return (targets ??= json(module._studio_sticker_targets())); },
    target(name) { return this.targets().find((t) => t.target === name); },
    // The sticker of `document` (the module's document file) for `target` in the
    // format of `fileName`'s extension: { report, bytes } (bytes null when refused).
    async make(document, target, fileName) {
      await ready();
      const report = withBytes(document, (p, n) => withString(target, (t) =>
        withString(fileName, (f) => json(module._studio_sticker_make(p, n, t, f)))));
      const pointer = module._studio_sticker_output();
      const length = module._studio_sticker_output_length();
      const bytes = report.error ? null : module.HEAPU8.slice(pointer, pointer + length);
      return { report, bytes };
    },
    // The pack of `stickers` ([{ document, emoji }]): { error, problems, files:
    // [{ path, bytes }] }, every file made and the whole pack checked.
    async pack({ target, title, author, stickers }) {
      await ready();
      const begun = withString(target, (t) => withString(title, (ti) =>
        withString(author, (a) => module._studio_pack_begin(t, ti, a))));
      if (!begun) return { error: 'Choose a messenger for the pack.', problems: [], files: [] };
      for (const [i, { document, emoji }] of stickers.entries()) {
        const added = withBytes(document, (p, n) => withString(emoji, (e) => module._studio_pack_add(p, n, e)));
        if (!added) return { error: `Sticker ${i + 1} could not be read.`, problems: [], files: [] };
      }
      const result = json(module._studio_pack_make());
      result.files = result.files.map(({ path }, i) => {
        const pointer = module._studio_pack_file(i);
        return { path, bytes: module.HEAPU8.slice(pointer, pointer + module._studio_pack_file_length(i)) };
      });
      return result;
    },
  };
}

// The pack's files as one ZIP, stored as they are (the pictures are compressed
// already) but for the small JSON files.
export async function zipPack(files) {
  const { zipSync } = await import('./fflate.js');
  const entries = {};
  for (const { path, bytes } of files) entries[path] = [bytes, { level: path.endsWith('.json') ? 6 : 0 }];
  return zipSync(entries, { mtime: new Date() });
}
