// A small promise face on IndexedDB: one database with one object store, opened
// once per page. Every call settles: it rejects (never throws, never hangs) when
// the browser refuses storage (private mode, quota, a blocked upgrade) or cannot
// read back what it stored (a value file lost from the profile).
export function openStore(databaseName, storeName, options = {}) {
  let opening = null;
  let opened = null;
  const forget = () => { opened = null; opening = null; };
  const database = () => {
    opening ??= new Promise((resolve, reject) => {
      const request = indexedDB.open(databaseName, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(storeName, options);
      request.onsuccess = () => {
        opened = request.result;
        // Another page deleting or upgrading the database must not wait for this one.
        opened.onversionchange = () => { opened?.close(); forget(); };
        opened.onclose = forget;
        resolve(opened);
      };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the storage is busy in another tab'));
    }).catch((error) => { opening = null; throw error; });
    return opening;
  };
  // `work(store)` makes the requests and returns what to resolve with: a request
  // (its result) or an array of requests (their results). A result is read when
  // its request succeeds: a large value read from disk can arrive after the
  // transaction has completed, so the call settles once both have happened.
  const transact = (db, mode, work) => new Promise((resolve, reject) => {
    let transaction;
    let made;
    let waiting = 0;
    let complete = false;
    const results = [];
    const settle = () => {
      if (complete && waiting === 0) resolve(Array.isArray(made) ? results : results[0]);
    };
    try {
      transaction = db.transaction(storeName, mode);
      made = work(transaction.objectStore(storeName));
      (Array.isArray(made) ? made : [made]).forEach((request, i) => {
        if (!request) return;
        waiting++;
        request.onsuccess = () => { results[i] = request.result; waiting--; settle(); };
      });
      // Committed at once: a write made as the page goes away must not wait.
      transaction.commit?.();
    } catch (error) {
      try { transaction?.abort(); } catch { /* already finished */ }
      reject(error);
      return;
    }
    transaction.oncomplete = () => { complete = true; settle(); };
    // A request's error reaches the transaction before the transaction has one.
    transaction.onerror = (event) => reject(event.target?.error ?? transaction.error ?? new Error('storage refused the request'));
    transaction.onabort = () => reject(transaction.error ?? new Error('storage refused the write'));
  });
  // Once the database is open the transaction starts in the caller's own task
  // (pagehide gives no later one).
  const run = (mode, work) => {
    if (opened) return transact(opened, mode, work);
    return database().then((db) => transact(db, mode, work));
  };
  return {
    // Resolves once the database is open; rejects when the browser refuses it.
    ready: () => database().then(() => undefined),
    get: (key) => run('readonly', (store) => store.get(key)),
    getAll: () => run('readonly', (store) => store.getAll()),
    getAllKeys: () => run('readonly', (store) => store.getAllKeys()),
    put: (value, key) => run('readwrite', (store) => (key === undefined ? store.put(value) : store.put(value, key))),
    delete: (key) => run('readwrite', (store) => store.delete(key)),
    // Several requests in one transaction: all of them happen or none does.
    // `work(store)` returns a request or an array of requests.
    transaction: (mode, work) => run(mode, work),
  };
}
