// Where the Studio keeps its sticker pack: one record in IndexedDB beside the
// sprite's, with the target, title, author and each sticker's document file and
// emoji. Written on every change; a pack is small.
import { openStore } from './idb.js';

const store = openStore('dotloom-sticker-pack', 'records');
const key = 'pack';

export const emptyPack = () => ({ target: 'whatsapp', title: '', author: '', stickers: [] });

export async function loadPack() {
  const record = await store.get(key);
  if (!record || !Array.isArray(record.stickers)) return emptyPack();
  return { ...emptyPack(), ...record };
}

export const savePack = (pack) => store.put(pack, key);
