// A small promise face on IndexedDB: one database with one object store, opened
// once per page. Every call rejects (never throws) when the browser refuses
// storage (private mode, quota, a blocked upgrade).
export function openStore(databaseName, storeName, options = {}) {
  let opening = null;
  let opened = null;
  const database = () => {
    opening ??= new Promise((resolve, reject) => {
      const request = indexedDB.open(databaseName, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(storeName, options);
      request.onsuccess = () => { opened = request.result; resolve(opened); };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the storage is busy in another tab'));
    }).catch((error) => { opening = null; throw error; });
    return opening;
  };
  const transact = (db, mode, work) => new Promise((resolve, reject) => {
    const transaction = db.transaction(storeName, mode);
    const request = work(transaction.objectStore(storeName));
    // Committed at once: a write made as the page goes away must not wait.
    transaction.commit?.();
    transaction.oncomplete = () => resolve(request?.result);
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new Error('storage refused the write'));
  });
  // Once the database is open the transaction starts in the caller's own task
  // (pagehide gives no later one).
  const run = (mode, work) => {
    if (opened) return transact(opened, mode, work);
    return database().then((db) => transact(db, mode, work));
  };
  return {
    get: (key) => run('readonly', (store) => store.get(key)),
    getAll: () => run('readonly', (store) => store.getAll()),
    put: (value, key) => run('readwrite', (store) => (key === undefined ? store.put(value) : store.put(value, key))),
    delete: (key) => run('readwrite', (store) => store.delete(key)),
  };
}
