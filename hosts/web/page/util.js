// @ts-check
// Small helpers on bytes and words that several modules use: no state, no DOM, no I/O.

/**
 * @param {Uint8Array} a
 * @param {Uint8Array} b
 */
export function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

/** @param {Uint8Array} bytes */
export function bytesToBase64(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + 0x8000)));
  }
  return btoa(binary);
}

/** @param {string} text */
export function base64ToBytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** @param {number} count */
export function byteSize(count) {
  if (count < 10240) return count + '\u00a0bytes';
  if (count < 10 * 1024 * 1024) return Math.round(count / 1024) + '\u00a0KiB';
  return Math.round(count / 1024 / 1024) + '\u00a0MiB';
}

/**
 * The first five names, and how many more.
 * @param {string[]} names
 */
export function quoted(names) {
  const shown = names.slice(0, 5).join(', ');
  return names.length > 5 ? shown + ' and ' + (names.length - 5) + ' more' : shown;
}

/**
 * A file's name for a message, in quotes: a control character as \xHH, and no more than
 * 80 characters of a longer name.
 * @param {string} name
 */
export function shownName(name) {
  // eslint-disable-next-line no-control-regex
  const plain = name.replace(/[\x00-\x1f\x7f]/g, (c) => '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0'));
  return '"' + (plain.length > 80 ? plain.slice(0, 80) + '…' : plain) + '"';
}

/**
 * @param {number} count
 * @param {string} one
 * @param {string} many
 */
export function plural(count, one, many) {
  return count + ' ' + (count === 1 ? one : many);
}

/**
 * An error's own words, for a message.
 * @param {unknown} error
 */
export function errorText(error) {
  if (error instanceof Error || error instanceof DOMException) return error.message || error.name;
  return String(error);
}
