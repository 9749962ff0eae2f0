// Where the Studio keeps its work, in IndexedDB: a small record (the sprite's name,
// palettes, colours, tool, settings and view) under "studio", and each large part
// (the sprite as PNG bytes, the frames, the timelapse) under a key of its own that
// the record lists. A write puts the record and the parts that changed in one
// transaction, so what is read back is always one moment's work. A write waits for
// 300 ms without changes (writing a large animation takes a while, so a run of
// quick changes is not held up by it), but never more than a second, and is forced
// on pagehide and when the tab is hidden. Only the tab holding the editor lock
// writes, so two tabs never overwrite each other's sprite unnoticed.
import { openStore } from './idb.js';

const store = openStore('dotloom-studio', 'records');
const recordKey = 'studio';
const partPrefix = 'studio/';
// Every part key sorts between these two.
const partRange = () => IDBKeyRange.bound(partPrefix, `${partPrefix}\uffff`);
const lockName = 'dotloom-studio-editor';
const quiet = 300;
const longest = 1000;

const asBytes = (value) => (value instanceof ArrayBuffer ? new Uint8Array(value)
  : ArrayBuffer.isView(value) ? new Uint8Array(value.buffer, value.byteOffset, value.byteLength) : null);

// A fingerprint of a part's bytes (two 32-bit hashes and the length), to skip
// writing a part that did not change.
function fingerprint(bytes) {
  let a = 2166136261;
  let b = 5381;
  for (let i = 0; i < bytes.length; i++) {
    a = Math.imul(a ^ bytes[i], 16777619);
    b = (Math.imul(b, 33) + bytes[i]) | 0;
  }
  return `${bytes.length}:${a >>> 0}:${b >>> 0}`;
}

// The bytes as an ArrayBuffer of their own, so the store keeps these bytes and no more.
const ownBuffer = (bytes) => (bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength
  ? bytes.buffer : bytes.slice().buffer);

// The parts' bytes put in place of their keys: { record, unreadable } where
// `unreadable` names the parts the browser could not give back.
function assemble(meta, partsByKey, unreadable = []) {
  const record = { ...meta };
  delete record.parts;
  for (const [name, key] of Object.entries(meta.parts ?? {})) {
    if (unreadable.includes(name)) continue;
    if (partsByKey.has(key)) record[name] = partsByKey.get(key);
    else unreadable.push(name);
  }
  return { record, unreadable };
}

// Reads the kept work part by part, keeping what can be read, for when reading it
// whole failed. Rejects when not even the record can be read.
async function loadPiecemeal() {
  const meta = await store.get(recordKey);
  if (meta === undefined || typeof meta !== 'object' || meta === null || !meta.parts) return meta && { record: meta, unreadable: [] };
  const partsByKey = new Map();
  const unreadable = [];
  for (const [name, key] of Object.entries(meta.parts)) {
    try {
      const value = await store.get(key);
      if (value !== undefined) partsByKey.set(key, value);
    } catch {
      unreadable.push(name);
    }
  }
  return assemble(meta, partsByKey, unreadable);
}

// The kept work: undefined when there is none, else { record, unreadable } with
// the parts' bytes in the record (sprite, document, timelapse) and the names of
// the parts that could not be read. Rejects when the record itself cannot be read.
// A browser that refuses storage altogether rejects with `refused` set.
export async function loadWork() {
  try {
    await store.ready();
  } catch (error) {
    throw Object.assign(new Error(error?.message || 'storage was refused'), { refused: true });
  }
  let whole;
  try {
    whole = await store.transaction('readonly', (s) =>
      [s.get(recordKey), s.getAllKeys(partRange()), s.getAll(partRange())]);
  } catch {
    return loadPiecemeal();
  }
  const [meta, keys, values] = whole;
  if (meta === undefined) return undefined;
  if (typeof meta !== 'object' || meta === null || !meta.parts) return { record: meta, unreadable: [] };
  return assemble(meta, new Map(keys.map((key, i) => [key, values[i]])));
}

// Keeps what the Studio could read of its work, but could not use, under a key of
// its own (parts inline), then clears the kept work so the next load starts fresh.
// Resolves with the new key.
export async function setAsideRecord(record) {
  const key = `set-aside-${new Date().toISOString()}`;
  await store.transaction('readwrite', (s) =>
    [s.put(record, key), s.delete(recordKey), s.delete(partRange())]);
  return key;
}

// Splits what `collect()` gave into the record and its parts: every value that is
// bytes (or null, for a part the work does not have) under `partNames` is a part.
const partNames = ['sprite', 'document', 'timelapse'];

// Calls `collect()` for the work to write. `onFailure(error)` hears about the first
// write the browser refuses; later ones stay quiet. `onWritten(savedAt)` hears
// about each write that reached storage.
export function createSaver({ collect, onFailure, onWritten = () => {} }) {
  let timer = 0;
  let firstChange = 0;
  let enabled = false;
  let failed = false;
  // What each part's key holds, as far as this tab wrote it.
  let written = new Map();
  const write = (work) => {
    const record = { ...work, parts: {} };
    const changes = new Map();
    for (const name of partNames) {
      delete record[name];
      const bytes = work[name] ? asBytes(work[name]) : null;
      const key = partPrefix + name;
      if (!bytes) {
        if (written.get(key) !== null) changes.set(key, null);
        continue;
      }
      record.parts[name] = key;
      const print = fingerprint(bytes);
      if (written.get(key) !== print) changes.set(key, { print, value: ownBuffer(bytes) });
    }
    return store.transaction('readwrite', (s) => [
      ...[...changes].map(([key, change]) => (change ? s.put(change.value, key) : s.delete(key))),
      s.put(record, recordKey),
    ]).then(() => {
      for (const [key, change] of changes) written.set(key, change ? change.print : null);
      return record.savedAt;
    });
  };
  const flush = async () => {
    clearTimeout(timer);
    timer = 0;
    if (!enabled) return;
    try {
      onWritten(await write(collect()));
    } catch (error) {
      // The parts may or may not be there now: the next write puts them all.
      written = new Map();
      if (!failed) onFailure(error);
      failed = true;
    }
  };
  addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') flush(); });
  return {
    // A change happened: written once changes pause, and within `longest` of it
    // however many follow.
    schedule() {
      if (!enabled) return;
      const now = performance.now();
      if (!timer) firstChange = now;
      clearTimeout(timer);
      timer = setTimeout(flush, Math.max(0, Math.min(quiet, firstChange + longest - now)));
    },
    flush,
    get pending() { return timer !== 0; },
    // Only the tab that holds the editor lock writes. Another tab may have written
    // meanwhile, so a tab that starts writing again writes every part.
    set enabled(value) {
      if (value && !enabled) written = new Map();
      enabled = value;
      if (!value) { clearTimeout(timer); timer = 0; }
    },
    get enabled() { return enabled; },
  };
}

// The editor lock (Web Locks): resolves true when this tab holds it, false when
// another tab does. `steal` takes it from that tab. `onLost()` runs when another
// tab takes it away. Browsers without Web Locks always get it.
export function acquireEditorLock({ steal = false, onLost }) {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    const options = steal ? { steal: true } : { ifAvailable: true };
    navigator.locks.request(lockName, options, (lock) => {
      resolve(Boolean(lock));
      // Held until the tab closes or another steals it.
      return lock ? new Promise(() => {}) : undefined;
    }).catch((error) => { if (error.name === 'AbortError') onLost(); });
  });
}

// Notes between the Studio tabs of this browser on a BroadcastChannel: "written"
// after each write, so a read-only tab shows the editing tab's work as it goes, and
// a request to write, which a tab about to take over sends and waits for (at most
// `patience` ms, for a tab that is gone or frozen). `onWriteRequest()` resolves
// true when this tab wrote (it was editing).
export function tabNotes({ onWritten, onWriteRequest, patience = 2000 }) {
  if (typeof BroadcastChannel === 'undefined') return { written() {}, askToWrite: async () => {} };
  const channel = new BroadcastChannel('dotloom-studio');
  const self = `${Date.now()}-${Math.random()}`;
  const waiting = new Map();
  channel.addEventListener('message', async ({ data }) => {
    if (!data || data.from === self) return;
    if (data.note === 'written') onWritten();
    if (data.note === 'write') {
      if (await onWriteRequest()) channel.postMessage({ note: 'wrote', request: data.request, from: self });
    }
    if (data.note === 'wrote') waiting.get(data.request)?.();
  });
  return {
    written() { channel.postMessage({ note: 'written', from: self }); },
    askToWrite() {
      const request = `${self}-${Math.random()}`;
      return new Promise((resolve) => {
        const done = () => { clearTimeout(timer); waiting.delete(request); resolve(); };
        const timer = setTimeout(done, patience);
        waiting.set(request, done);
        channel.postMessage({ note: 'write', request, from: self });
      });
    },
  };
}
