// @ts-check
// The browser's own ways to ask and to hand out a file, for the actions.

/**
 * @param {string} question
 */
export function confirm(question) {
  return window.confirm(question);
}

/**
 * A line of text the user types, or null when cancelled.
 * @param {string} question
 * @param {string} start
 */
export function ask(question, start) {
  return window.prompt(question, start);
}

/**
 * Hands a file to the browser's downloads.
 * @param {string} name
 * @param {Uint8Array} bytes
 * @param {string} [type]
 */
export function download(name, bytes, type) {
  const url = URL.createObjectURL(
    new Blob([/** @type {Uint8Array<ArrayBuffer>} */ (bytes)], {type: type || 'application/octet-stream'}),
  );
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

/** @typedef {{confirm: typeof confirm, ask: typeof ask, download: typeof download}} Dialogs */
export const dialogs = {confirm, ask, download};
