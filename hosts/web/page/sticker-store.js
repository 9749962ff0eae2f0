// The conversation's stickers, kept in IndexedDB so they survive a reload, and
// announced on a BroadcastChannel so an open messaging page shows one the Studio
// sends at once. Both pages import this module.
import { openStore } from './idb.js';

const store = openStore('dotloom-conversation', 'stickers', { keyPath: 'id', autoIncrement: true });
const channelName = 'dotloom-conversation';
// A channel also delivers to the other channels of the page that posts, so each
// message says which page sent it and a page skips its own.
const pageId = `${Date.now()}-${Math.random()}`;

// Keeps a sticker and tells other pages; resolves with its id.
export async function saveSticker(pngBytes, description) {
  const id = await store.put({ png: new Uint8Array(pngBytes), description, time: Date.now() });
  const channel = new BroadcastChannel(channelName);
  channel.postMessage({ sticker: id, from: pageId });
  channel.close();
  return id;
}

// Every kept sticker that can be read back, oldest first: { stickers, unreadable }
// with the count of those the browser could not give back. Read whole when it
// can, and one by one when not, so one lost sticker does not hide the others.
export async function savedStickers() {
  try {
    return { stickers: (await store.getAll()).sort((a, b) => a.id - b.id), unreadable: 0 };
  } catch (error) {
    const keys = await store.getAllKeys().catch(() => { throw error; });
    const stickers = [];
    let unreadable = 0;
    for (const key of keys.sort((a, b) => a - b)) {
      try {
        const record = await store.get(key);
        if (record) stickers.push(record);
      } catch {
        unreadable++;
      }
    }
    return { stickers, unreadable };
  }
}

export const savedSticker = (id) => store.get(id);

// Calls onSticker(record) for each sticker another page saves from now on.
export function listenForStickers(onSticker) {
  const channel = new BroadcastChannel(channelName);
  channel.addEventListener('message', async (event) => {
    if (event.data?.from === pageId || event.data?.sticker === undefined) return;
    // A sticker that cannot be read back stays out of this page until a reload.
    const record = await savedSticker(event.data.sticker).catch(() => undefined);
    if (record) onSticker(record);
  });
  return channel;
}
