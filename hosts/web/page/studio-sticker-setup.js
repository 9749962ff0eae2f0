// The Studio's stickers for the messengers: the "Export for…" dialog behind its
// top-bar button and the "Sticker pack" panel, both over one sticker maker.
import { setUpExportFor } from './studio-export-for.js';
import { setUpStickerPack } from './studio-sticker-pack.js';
import { createStickerMaker } from './studio-stickers.js';

export function setUpStickers({ studio, session, toast }) {
  const maker = createStickerMaker(studio().module);
  const exportFor = setUpExportFor({ studio, maker, session, toast });
  document.getElementById('export-for').addEventListener('click', () => exportFor.open());
  const pack = setUpStickerPack({ studio, maker, toast });
  return { maker, exportFor, pack };
}
