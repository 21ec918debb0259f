// @ts-check
// The browser's folder in IndexedDB, one record per file, and what the tabs of this page
// tell each other about it. Every change is a transaction of its own files only (a save:
// the level put in place and its temporary gone, in one), committed with strict
// durability, so the browser has it on the disk before the change counts as made; then
// the other tabs hear the names over a BroadcastChannel and read those files again. No tab
// ever writes the folder as a whole, so no tab can undo another's change.
//
// The database "brickyard" holds:
//   files   name -> the file's bytes (Uint8Array)
//   drafts  a tab's id -> {grid, level, time}: the unsaved level of that tab (draft.js)
//   meta    "migrated" -> when the folder of an earlier version of the page was taken in
// A tab holds the Web Lock "brickyard-tab-ID" for as long as it lives, so a draft whose
// lock nobody holds is one a tab left behind; names that are numbered (recovered-N.lvl)
// are chosen under the lock "brickyard-names" by one tab at a time.
//
// Storage only: nothing here reads or changes the page's state or its DOM.

const DB = 'brickyard';
const VERSION = 1;
const FILES = 'files';
const DRAFTS = 'drafts';
const META = 'meta';
const CHANNEL = 'brickyard-folder';
const NAMES_LOCK = 'brickyard-names';
const TAB_LOCK = 'brickyard-tab-';
// The folder as Emscripten's IDBFS kept it before: a database named after the mount point.
const OLD_DB = '/brickyard';
const OLD_STORE = 'FILE_DATA';
const OLD_PREFIX = '/brickyard/';

/** This tab's id: its drafts and its lock are named by it. */
export const tabId =
  typeof crypto !== 'undefined' && crypto.randomUUID
    ? crypto.randomUUID()
    : Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);

/** @type {Promise<IDBDatabase> | null} */
let opened = null;

/** @returns {Promise<IDBDatabase>} */
function database() {
  if (!opened) {
    opened = new Promise((resolve, reject) => {
      const request = indexedDB.open(DB, VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        for (const name of [FILES, DRAFTS, META]) {
          if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
        }
      };
      request.onsuccess = () => {
        const db = request.result;
        // A later version of the page in another tab wants the database: this one lets go
        // (and opens it again at its next use).
        db.onversionchange = () => {
          db.close();
          opened = null;
        };
        resolve(db);
      };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new DOMException('another tab holds an older database', 'InvalidStateError'));
    });
    opened.catch(() => {
      opened = null;
    });
  }
  return opened;
}

/**
 * One transaction: resolves with what act returned once it is committed (on the disk,
 * for a read-write one), rejects with the reason when anything in it fails (and nothing
 * of it is kept).
 * @template T
 * @param {string[]} stores
 * @param {IDBTransactionMode} mode
 * @param {(transaction: IDBTransaction) => T} act
 * @returns {Promise<T>}
 */
export async function transact(stores, mode, act) {
  const db = await database();
  return new Promise((resolve, reject) => {
    /** @type {IDBTransaction} */
    let transaction;
    try {
      transaction =
        mode === 'readwrite'
          ? db.transaction(stores, mode, /** @type {any} */ ({durability: 'strict'}))
          : db.transaction(stores, mode);
    } catch (error) {
      reject(error);
      return;
    }
    /** @type {T | undefined} */
    let result;
    let failed = false;
    const fail = (/** @type {any} */ error) => {
      if (failed) return;
      failed = true;
      try {
        transaction.abort();
      } catch {
        // finished already
      }
      reject(error || new DOMException('IndexedDB gave up the transaction', 'AbortError'));
    };
    transaction.oncomplete = () => {
      if (!failed) resolve(/** @type {T} */ (result));
    };
    transaction.onerror = (event) => fail(/** @type {any} */ (event.target).error || transaction.error);
    transaction.onabort = () => fail(transaction.error);
    try {
      result = act(transaction);
    } catch (error) {
      fail(error);
    }
  });
}

/**
 * A request's result, once the transaction it is in has it.
 * @param {IDBRequest} request
 * @returns {Promise<any>}
 */
function resultOf(request) {
  return new Promise((resolve) => {
    request.addEventListener('success', () => resolve(request.result));
  });
}

// ---- The folder ----

/**
 * Takes in the folder an earlier version of the page kept (IDBFS's database), once: its
 * files go into "files", where a file of that name is not there already. The old database
 * is left as it was, so nothing of it is lost even if this fails midway.
 */
async function migrate() {
  const done = await transact([META], 'readonly', (t) => resultOf(t.objectStore(META).get('migrated')));
  if (await done) return;
  /** @type {Map<string, Uint8Array>} */
  const old = new Map();
  const oldDb = await new Promise((resolve) => {
    const request = indexedDB.open(OLD_DB);
    request.onupgradeneeded = (event) => {
      // No such database: opening it must not make one.
      if (event.oldVersion === 0 && request.transaction) request.transaction.abort();
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
    request.onblocked = () => resolve(null);
  });
  if (oldDb && oldDb.objectStoreNames.contains(OLD_STORE)) {
    await new Promise((resolve, reject) => {
      const transaction = oldDb.transaction(OLD_STORE, 'readonly');
      const cursor = transaction.objectStore(OLD_STORE).openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) return;
        const key = String(at.key);
        const entry = at.value;
        const name = key.startsWith(OLD_PREFIX) ? key.slice(OLD_PREFIX.length) : '';
        // Regular files right in the folder (mode 0100000); the folder's own entry and
        // anything below it are not files of it.
        if (name !== '' && !name.includes('/') && entry && (entry.mode & 0o170000) === 0o100000 && entry.contents) {
          old.set(name, new Uint8Array(entry.contents));
        }
        at.continue();
      };
      transaction.oncomplete = () => resolve(undefined);
      transaction.onerror = transaction.onabort = () => reject(transaction.error);
    });
  }
  if (oldDb) oldDb.close();
  await transact([FILES, META], 'readwrite', (t) => {
    const files = t.objectStore(FILES);
    old.forEach((bytes, name) => {
      const had = files.getKey(name);
      had.onsuccess = () => {
        if (had.result === undefined) files.put(bytes, name);
      };
    });
    t.objectStore(META).put({from: OLD_DB, files: old.size, time: Date.now()}, 'migrated');
  });
}

/**
 * Every file of the folder (an earlier version's folder taken in first, at the first visit).
 * @returns {Promise<Map<string, Uint8Array>>}
 */
export async function readAll() {
  await withLock('brickyard-migrate', migrate);
  return transact([FILES], 'readonly', (t) => {
    /** @type {Map<string, Uint8Array>} */
    const files = new Map();
    const cursor = t.objectStore(FILES).openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) return;
      files.set(String(at.key), new Uint8Array(at.value));
      at.continue();
    };
    return files;
  });
}

/**
 * Some files as they are stored now: name -> bytes, or null for a name no file has.
 * @param {string[]} names
 * @returns {Promise<Map<string, Uint8Array | null>>}
 */
export function read(names) {
  return transact([FILES], 'readonly', (t) => {
    /** @type {Map<string, Uint8Array | null>} */
    const found = new Map();
    const files = t.objectStore(FILES);
    for (const name of names) {
      const request = files.get(name);
      request.onsuccess = () => found.set(name, request.result === undefined ? null : new Uint8Array(request.result));
    }
    return found;
  });
}

/** @type {BroadcastChannel | null} */
const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
/** @type {Set<(names: string[]) => void>} */
const remoteListeners = new Set();
/** @type {Set<(folder: FileSystemDirectoryHandle, names: string[]) => void>} */
const diskListeners = new Set();
if (channel) {
  channel.onmessage = (event) => {
    const data = event.data;
    if (!data || !Array.isArray(data.names)) return;
    const names = data.names.map(String);
    if (data.kind === 'files') remoteListeners.forEach((listener) => listener(names));
    if (data.kind === 'disk' && data.folder) diskListeners.forEach((listener) => listener(data.folder, names));
  };
}

/**
 * The other tabs told that this tab changed these files of a disk folder (they look whether
 * it is theirs).
 * @param {FileSystemDirectoryHandle} folder
 * @param {string[]} names
 */
export function tellDiskChange(folder, names) {
  if (!channel) return;
  try {
    channel.postMessage({kind: 'disk', folder, names, from: tabId});
  } catch (error) {
    // a browser that cannot pass a folder's handle to another tab: they see it at Refresh
    console.warn('brickyard: the other tabs cannot be told of the disk folder:', error);
  }
}

/**
 * Tells listener the disk folder and the names of its files another tab changed.
 * @param {(folder: FileSystemDirectoryHandle, names: string[]) => void} listener
 * @returns {() => void} the end of it
 */
export function onDiskChange(listener) {
  diskListeners.add(listener);
  return () => diskListeners.delete(listener);
}

/**
 * Changes to some files in one transaction: name -> the new bytes, or null to remove the
 * file. Resolves once the browser has them on the disk and the other tabs are told.
 * @param {Map<string, Uint8Array | null>} changes
 */
export async function commit(changes) {
  if (changes.size === 0) return;
  await transact([FILES], 'readwrite', (t) => {
    const files = t.objectStore(FILES);
    changes.forEach((bytes, name) => {
      if (bytes) files.put(bytes, name);
      else files.delete(name);
    });
  });
  if (channel) channel.postMessage({kind: 'files', names: [...changes.keys()], from: tabId});
}

/**
 * Tells listener the names of the files another tab changed, as soon as it has.
 * @param {(names: string[]) => void} listener
 * @returns {() => void} the end of it
 */
export function onRemoteChange(listener) {
  remoteListeners.add(listener);
  return () => remoteListeners.delete(listener);
}

// ---- Locks ----

const locks = typeof navigator !== 'undefined' && navigator.locks ? navigator.locks : null;

/**
 * work with the named lock held by this tab alone (where the browser has Web Locks; else
 * as it comes).
 * @template T
 * @param {string} name
 * @param {() => Promise<T>} work
 * @returns {Promise<T>}
 */
export function withLock(name, work) {
  if (!locks) return work();
  return /** @type {Promise<T>} */ (locks.request(name, work));
}

/**
 * work while no other tab chooses a numbered name (recovered-N.lvl) of the folder.
 * @template T
 * @param {() => Promise<T>} work
 * @returns {Promise<T>}
 */
export function choosingNames(work) {
  return withLock(NAMES_LOCK, work);
}

// This tab's own lock, held until the tab goes (closed, reloaded, killed).
if (locks) locks.request(TAB_LOCK + tabId, () => new Promise(() => {})).catch(() => {});

/**
 * The ids of the tabs running now (null where the browser has no Web Locks).
 * @returns {Promise<Set<string> | null>}
 */
export async function runningTabs() {
  if (!locks) return null;
  const now = await locks.query();
  const ids = new Set([tabId]);
  for (const lock of now.held || []) {
    if (lock.name && lock.name.startsWith(TAB_LOCK)) ids.add(lock.name.slice(TAB_LOCK.length));
  }
  return ids;
}

export const DRAFT_STORE = DRAFTS;

/** What folder.js, inside the program, calls for the browser's folder. */
export const io = {readAll, read, commit, onRemoteChange, choosingNames, tellDiskChange, onDiskChange};
