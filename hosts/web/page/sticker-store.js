// The conversation's stickers, kept in IndexedDB so they survive a reload, and
// announced on a BroadcastChannel so an open messaging page shows one the Studio
// sends at once. Both pages import this module.
import { openStore } from './idb.js';

const store = openStore('dotloom-conversation', 'stickers', { keyPath: 'id', autoIncrement: true });
const channelName = 'dotloom-conversation';

// Keeps a sticker and tells other pages; resolves with its id.
export async function saveSticker(pngBytes, description) {
  const id = await store.put({ png: new Uint8Array(pngBytes), description, time: Date.now() });
  const channel = new BroadcastChannel(channelName);
  channel.postMessage({ sticker: id });
  channel.close();
  return id;
}

// Every kept sticker, oldest first.
export async function savedStickers() {
  return (await store.getAll()).sort((a, b) => a.id - b.id);
}

export const savedSticker = (id) => store.get(id);

// Calls onSticker(record) for each sticker another page saves from now on.
export function listenForStickers(onSticker) {
  const channel = new BroadcastChannel(channelName);
  channel.addEventListener('message', async (event) => {
    const record = event.data?.sticker !== undefined ? await savedSticker(event.data.sticker) : null;
    if (record) onSticker(record);
  });
  return channel;
}
