// @ts-check
// What the page keeps in this browser besides the folder: the draft of the level on screen
// while it is unsaved, whether the help was seen (first-paint.js reads that mark before the
// modules load), and whether the browser keeps the site's storage.
//
// A tab's draft is a record of its own in IndexedDB (stored.js: drafts, by the tab's id),
// written with strict durability at most a second after each change, so a tab or a browser
// that is killed loses at most that second. As the tab goes (closed or reloaded) its draft
// is also put in localStorage, which the browser keeps for a tab that ends normally even
// when there is no time left for IndexedDB. A draft whose tab is no longer running (its
// Web Lock is free) is one the next start keeps as recovered-N.lvl. Storage only: the
// actions decide when, and say what happened.
import * as stored from './stored.js';
import {base64ToBytes, bytesToBase64} from './util.js';

const LEAVING = 'brickyard-draft-';
// The draft of the version of the page before drafts were per tab.
const OLD_DRAFT = 'brickyard-unsaved-level';
const HELP_SEEN = 'brickyard-help-seen';
const LEVEL_BYTES = 640;

/**
 * A draft found at a start: whose it is, the grid, the level it was made from.
 * @typedef {{id: string, grid: Uint8Array, level: string, time: number, where: 'stored' | 'leaving' | 'old'}} Draft
 */

// False once this tab knows its storage holds no draft of it: dropping it again is then a
// no-op (the status changes at every cursor move).
let draftMayExist = true;
let written = 0;

/**
 * Keeps the level as this tab's draft; resolves once it is on the disk, rejects with what
 * the storage threw when it refuses.
 * @param {Uint8Array} grid
 * @param {string} levelName
 */
export function writeDraft(grid, levelName) {
  draftMayExist = true;
  const record = {grid: new Uint8Array(grid), level: levelName, time: Date.now(), seq: ++written};
  return stored.transact([stored.DRAFT_STORE], 'readwrite', (t) => {
    t.objectStore(stored.DRAFT_STORE).put(record, stored.tabId);
  });
}

/**
 * As the tab goes: the draft in localStorage too (at once), and in IndexedDB as far as
 * the time left allows.
 * @param {Uint8Array} grid
 * @param {string} levelName
 */
export function writeLeaving(grid, levelName) {
  draftMayExist = true;
  try {
    localStorage.setItem(
      LEAVING + stored.tabId,
      JSON.stringify({grid: bytesToBase64(grid), level: levelName, time: Date.now()}),
    );
  } catch {
    // storage refused: the draft in IndexedDB is the one kept
  }
  writeDraft(grid, levelName).catch(() => {});
}

/**
 * This tab's draft put aside under an id no tab holds, so that the next start keeps it (a
 * level that could not be kept where the run ended), and none of this tab's own.
 * @param {Uint8Array} grid
 * @param {string} levelName
 */
export async function setAside(grid, levelName) {
  const id = 'aside-' + stored.tabId + '-' + Date.now();
  const record = {grid: new Uint8Array(grid), level: levelName, time: Date.now(), seq: ++written};
  await stored.transact([stored.DRAFT_STORE], 'readwrite', (t) => {
    t.objectStore(stored.DRAFT_STORE).put(record, id);
    t.objectStore(stored.DRAFT_STORE).delete(stored.tabId);
  });
  draftMayExist = false;
}

/** No draft of this tab from now on (the level is saved or kept). */
export function dropDraft() {
  if (!draftMayExist) return Promise.resolve();
  draftMayExist = false;
  try {
    localStorage.removeItem(LEAVING + stored.tabId);
  } catch {
    // storage refused: there is none there either
  }
  return dropDrafts([{id: stored.tabId, where: 'stored'}]).catch((error) => {
    draftMayExist = true;
    throw error;
  });
}

/**
 * @param {string} text
 * @returns {{grid: Uint8Array, level: string, time: number} | null}
 */
function parse(text) {
  try {
    const data = JSON.parse(text);
    const grid = base64ToBytes(data.grid);
    if (grid.length === LEVEL_BYTES) return {grid, level: String(data.level || ''), time: Number(data.time) || 0};
  } catch {
    // damaged
  }
  return null;
}

/**
 * The drafts of tabs that are no longer running, oldest first; a tab's draft in both
 * places is the newer of the two. Damaged drafts are dropped.
 * @returns {Promise<Draft[]>}
 */
export async function leftBehind() {
  const running = await stored.runningTabs();
  const isLeft = (/** @type {string} */ id) => id !== stored.tabId && (!running || !running.has(id));
  /** @type {Map<string, Draft>} */
  const found = new Map();
  const records = await stored.transact([stored.DRAFT_STORE], 'readonly', (t) => {
    /** @type {[string, any][]} */
    const all = [];
    const cursor = t.objectStore(stored.DRAFT_STORE).openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) return;
      all.push([String(at.key), at.value]);
      at.continue();
    };
    return all;
  });
  for (const [id, value] of records) {
    if (!isLeft(id)) continue;
    const grid = value && value.grid ? new Uint8Array(value.grid) : null;
    if (!grid || grid.length !== LEVEL_BYTES) {
      await dropDrafts([{id, where: 'stored'}]).catch(() => {});
      continue;
    }
    found.set(id, {id, grid, level: String(value.level || ''), time: Number(value.time) || 0, where: 'stored'});
  }
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (!key) continue;
      const id = key === OLD_DRAFT ? OLD_DRAFT : key.startsWith(LEAVING) ? key.slice(LEAVING.length) : null;
      if (id === null || !isLeft(id)) continue;
      const text = localStorage.getItem(key);
      const draft = text ? parse(text) : null;
      if (!draft) continue;
      const before = found.get(id);
      if (!before || before.time < draft.time) {
        found.set(id, {id, ...draft, where: id === OLD_DRAFT ? 'old' : 'leaving'});
      }
    }
  } catch {
    // storage refused: the drafts in IndexedDB are all there are
  }
  return [...found.values()].sort((a, b) => a.time - b.time);
}

/**
 * Drafts gone from every place they may be in (once kept, or found to be the same as a file).
 * @param {{id: string, where: string}[]} drafts
 */
export async function dropDrafts(drafts) {
  for (const draft of drafts) {
    try {
      localStorage.removeItem(draft.id === OLD_DRAFT ? OLD_DRAFT : LEAVING + draft.id);
    } catch {
      // storage refused: nothing is there
    }
  }
  await stored.transact([stored.DRAFT_STORE], 'readwrite', (t) => {
    for (const draft of drafts) t.objectStore(stored.DRAFT_STORE).delete(draft.id);
  });
}

/** Whether the help was shown on an earlier visit (true where storage refuses: shown). */
export function helpSeen() {
  try {
    return localStorage.getItem(HELP_SEEN) !== null;
  } catch {
    return false;
  }
}

/**
 * Whether the browser keeps the site's storage when space runs low (null: it cannot say).
 * @returns {Promise<boolean | null>}
 */
export function kept() {
  if (!navigator.storage || !navigator.storage.persisted) return Promise.resolve(null);
  return navigator.storage.persisted().catch(() => null);
}

/**
 * Asks the browser to keep the site's storage; whether it does (null: it cannot say).
 * @returns {Promise<boolean | null>}
 */
export function askToKeep() {
  if (!navigator.storage || !navigator.storage.persist) return Promise.resolve(null);
  return navigator.storage.persist().catch(() => null);
}

export function markHelpSeen() {
  try {
    localStorage.setItem(HELP_SEEN, '1');
  } catch {
    // storage refused: the help shows at every visit
  }
}
