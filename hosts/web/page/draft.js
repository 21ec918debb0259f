// @ts-check
// What the page keeps in this browser's localStorage besides the folder: the draft of the
// level on screen while it is unsaved (at most a second behind it, so a tab that crashes
// or is killed loses at most that second), and whether the help was seen (first-paint.js
// reads that mark before the modules load); and whether the browser keeps the site's
// storage. Storage only: the actions decide when, and say what happened.
import {base64ToBytes, bytesToBase64} from './util.js';

const DRAFT = 'brickyard-unsaved-level';
const HELP_SEEN = 'brickyard-help-seen';
const LEVEL_BYTES = 640;

// False once this page knows its storage holds no draft: dropping it again is then a
// no-op (the status changes at every cursor move).
let draftMayExist = true;

/**
 * Keeps the level; throws what the storage threw when it refuses.
 * @param {Uint8Array} grid
 * @param {string} levelName
 */
export function writeDraft(grid, levelName) {
  draftMayExist = true;
  localStorage.setItem(DRAFT, JSON.stringify({grid: bytesToBase64(grid), level: levelName}));
}

export function dropDraft() {
  if (!draftMayExist) return;
  try {
    localStorage.removeItem(DRAFT);
    draftMayExist = false;
  } catch {
    // storage refused: there is no draft either
  }
}

/**
 * The kept draft's 640 bytes, or null; a damaged draft is dropped.
 * @returns {Uint8Array | null}
 */
export function readDraft() {
  let text;
  try {
    text = localStorage.getItem(DRAFT);
  } catch {
    return null;
  }
  if (!text) return null;
  try {
    const grid = base64ToBytes(JSON.parse(text).grid);
    if (grid.length === LEVEL_BYTES) return grid;
  } catch {
    // damaged: dropped below
  }
  dropDraft();
  return null;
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
