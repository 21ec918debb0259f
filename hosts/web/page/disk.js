// @ts-check
// A folder on the disk as the editor's folder, where the browser has the File System
// Access API (showDirectoryPicker): choosing it, remembering its handle in IndexedDB for
// the next visit, the browser's permission, and reading and writing its files. A file is
// written through a writable stream, which the browser puts in place only when it is
// closed after a complete write: the old file stays whole when anything fails.
// Storage only: nothing here reads or changes the page's state or its DOM.

import {sameBytes} from './util.js';

const DB = 'brickyard-disk';
const STORE = 'handles';
const KEY = 'folder';
// Larger files are not read into the editor's folder; they stay on the disk.
const MAX_FILE_BYTES = 16 * 1024 * 1024;

/**
 * @typedef {FileSystemDirectoryHandle & {
 *   values(): AsyncIterableIterator<FileSystemHandle>,
 *   queryPermission?(options: {mode: string}): Promise<PermissionState>,
 *   requestPermission?(options: {mode: string}): Promise<PermissionState>,
 * }} FolderHandle
 * @typedef {{files: Map<string, Uint8Array>, skipped: {name: string, why: string}[]}} FolderRead
 */

export const available = typeof (/** @type {any} */ (window).showDirectoryPicker) === 'function';

/** @returns {Promise<IDBDatabase>} */
function database() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DB, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/**
 * @param {IDBTransactionMode} mode
 * @param {(store: IDBObjectStore) => IDBRequest} act
 * @returns {Promise<any>}
 */
function withStore(mode, act) {
  return database().then(
    (db) =>
      new Promise((resolve, reject) => {
        const transaction = db.transaction(STORE, mode);
        const request = act(transaction.objectStore(STORE));
        transaction.oncomplete = () => {
          db.close();
          resolve(request.result);
        };
        transaction.onerror = transaction.onabort = () => {
          db.close();
          reject(transaction.error || request.error);
        };
      }),
  );
}

/**
 * What went wrong, in the words of the page's messages.
 * @param {any} error
 */
export function describe(error) {
  if (!error) return 'unknown error';
  if (error.name === 'NotAllowedError' || error.name === 'SecurityError') return 'the browser does not allow it';
  if (error.name === 'NotFoundError') return 'the folder or the file is gone';
  if (error.name === 'QuotaExceededError') return 'the disk is full';
  if (error.name === 'TypeError' || error.name === 'InvalidModificationError') return 'the disk refuses that name';
  if (error.name === 'NoModificationAllowedError') return 'another program holds the file';
  return (error.name ? error.name + ': ' : '') + (error.message || String(error));
}

/**
 * 'granted', 'prompt' or 'denied' for reading and writing; asking needs a click.
 * @param {FolderHandle} handle
 * @param {boolean} ask
 * @returns {Promise<PermissionState>}
 */
export async function permission(handle, ask) {
  const options = {mode: 'readwrite'};
  if (!handle.queryPermission || !handle.requestPermission) return 'granted';
  const state = await handle.queryPermission(options);
  if (state === 'granted' || !ask) return state;
  return handle.requestPermission(options);
}

/**
 * Every file of the folder; subfolders and files too large for the editor are skipped
 * and left alone.
 * @param {FolderHandle} handle
 * @returns {Promise<FolderRead>}
 */
export async function readAll(handle) {
  /** @type {Map<string, Uint8Array>} */
  const files = new Map();
  /** @type {{name: string, why: string}[]} */
  const skipped = [];
  /** @type {Promise<void>[]} */
  const reads = [];
  for await (const entry of handle.values()) {
    if (entry.kind !== 'file') {
      skipped.push({name: entry.name, why: 'a folder: the editor uses the files of this folder only'});
      continue;
    }
    const fileHandle = /** @type {FileSystemFileHandle} */ (entry);
    reads.push(
      fileHandle.getFile().then(async (file) => {
        if (file.size > MAX_FILE_BYTES) {
          skipped.push({name: entry.name, why: 'larger than 16 MiB: left on the disk, not read'});
          return;
        }
        files.set(entry.name, new Uint8Array(await file.arrayBuffer()));
      }),
    );
  }
  await Promise.all(reads);
  skipped.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  return {files, skipped};
}

/**
 * Some files of the folder as they are now: name -> bytes, or null where no file (or one
 * too large for the editor) has the name.
 * @param {FolderHandle} handle
 * @param {string[]} names
 * @returns {Promise<Map<string, Uint8Array | null>>}
 */
export async function readSome(handle, names) {
  /** @type {Map<string, Uint8Array | null>} */
  const found = new Map();
  for (const name of names) {
    try {
      const file = await (await handle.getFileHandle(name)).getFile();
      found.set(name, file.size > MAX_FILE_BYTES ? null : new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      // No such file (or a folder of that name): none for the editor.
      const why = /** @type {any} */ (error);
      if (!why || (why.name !== 'NotFoundError' && why.name !== 'TypeMismatchError')) throw error;
      found.set(name, null);
    }
  }
  return found;
}

/**
 * @param {FolderHandle} handle
 * @param {string} name
 * @param {Uint8Array} bytes
 */
export async function write(handle, name, bytes) {
  const file = await handle.getFileHandle(name, {create: true});
  const stream = await file.createWritable();
  try {
    await stream.write(/** @type {Uint8Array<ArrayBuffer>} */ (bytes));
  } catch (error) {
    await stream.abort().catch(() => {});
    throw error;
  }
  await stream.close();
}

/**
 * @param {FolderHandle} handle
 * @param {string} name
 */
export function remove(handle, name) {
  return handle.removeEntry(name);
}

/**
 * The folder the user picks (null when the choice is cancelled).
 * @returns {Promise<FolderHandle | null>}
 */
export function pick() {
  return /** @type {any} */ (window).showDirectoryPicker({id: 'brickyard', mode: 'readwrite'}).catch(
    /** @param {any} error */ (error) => {
      if (error && error.name === 'AbortError') return null;
      throw error;
    },
  );
}

/**
 * The handle kept for the next visit, or null.
 * @returns {Promise<FolderHandle | null>}
 */
export function remembered() {
  return withStore('readonly', (store) => store.get(KEY)).then(
    (handle) => handle || null,
    () => null,
  );
}

/** @param {FolderHandle} handle */
export function remember(handle) {
  return withStore('readwrite', (store) => store.put(handle, KEY));
}

export function forget() {
  return withStore('readwrite', (store) => store.delete(KEY));
}

/** What the editor's folder (folder.js, inside the program) calls for a disk folder. */
export const io = {write, remove, readAll, readSome, describe, sameBytes};
