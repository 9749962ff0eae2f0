// Where the Studio keeps its work: one record in IndexedDB with the sprite (as a
// PNG from the module, so it comes back pixel for pixel), its name, the palettes,
// colours, tool and settings, the frames and the timelapse. A write waits for 300 ms
// without changes (writing a large animation takes a while, so a run of quick
// changes is not held up by it), but never more than a second, and is forced on
// pagehide and when the tab is hidden. Only the tab holding the editor lock writes,
// so two tabs never overwrite each other's sprite unnoticed.
import { openStore } from './idb.js';

const store = openStore('dotloom-studio', 'records');
const recordKey = 'studio';
const lockName = 'dotloom-studio-editor';
const quiet = 300;
const longest = 1000;

export const loadRecord = () => store.get(recordKey);

// Keeps a record the Studio could not read under a key of its own, then clears
// the main one so the next load starts fresh. Resolves with the new key.
export async function setAsideRecord(record) {
  const key = `set-aside-${new Date().toISOString()}`;
  await store.put(record, key);
  await store.delete(recordKey);
  return key;
}

// Calls `collect()` for the record to write. `onFailure(error)` hears about the
// first write the browser refuses; later ones stay quiet.
export function createSaver({ collect, onFailure }) {
  let timer = 0;
  let firstChange = 0;
  let enabled = false;
  let failed = false;
  const flush = async () => {
    clearTimeout(timer);
    timer = 0;
    if (!enabled) return;
    try {
      await store.put(collect(), recordKey);
    } catch (error) {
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
    // Only the tab that holds the editor lock writes.
    set enabled(value) { enabled = value; if (!value) { clearTimeout(timer); timer = 0; } },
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
