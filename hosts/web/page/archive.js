// @ts-check
// .zip archives in and out, by fflate (the page's one library from npm).

/** @type {any} */
const global = window;

/**
 * An archive of the files (name -> bytes).
 * @param {Map<string, Uint8Array>} files
 */
export function zip(files) {
  /** @type {Record<string, Uint8Array>} */
  const entries = Object.create(null);
  files.forEach((bytes, name) => {
    entries[name] = bytes;
  });
  return /** @type {Uint8Array} */ (global.fflate.zipSync(entries, {level: 6}));
}

/**
 * An archive's files, or a throw: {path, bytes} for each entry that is a file.
 * @param {Uint8Array} bytes
 * @param {(entry: {name: string, originalSize: number}) => boolean} filter
 * @returns {{path: string, bytes: Uint8Array}[]}
 */
export function unzip(bytes, filter) {
  const files = global.fflate.unzipSync(bytes, {filter});
  return Object.keys(files).map((path) => ({path, bytes: files[path]}));
}
