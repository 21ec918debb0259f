// @ts-check
// .zip archives in and out. Out: the whole folder, by fflate (the page's one library from
// npm). In: read in a Worker of its own, so a large or hostile archive never holds up the
// page: the central directory read first (each entry's name, size and CRC-32), the limits
// applied to what the entries say before anything is inflated, each entry inflated by the
// browser's DecompressionStream and refused unless it is exactly the size its entry says
// with the CRC-32 its entry says.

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
 * @typedef {{
 *   maxEntries: number, entriesWords: string, maxTotal: number, totalWords: string,
 *   limits: Record<string, number>, words: Record<string, string>, other: [number, string],
 * }} UnzipLimits
 * @typedef {{path: string, pathBytes: Uint8Array, bytes: Uint8Array}} Entry
 * @typedef {{entries: Entry[]} | {refused: string}} Unpacked
 */

// The Worker's own code: it runs apart from the page, so it is written out whole here and
// started from its text; it uses nothing of the page's.
function worker() {
  /** @type {Uint32Array | null} */
  let table = null;
  /** @param {Uint8Array} bytes */
  function crc32(bytes) {
    if (!table) {
      table = new Uint32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
      }
    }
    let crc = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  /** @param {string} why */
  function refuse(why) {
    throw Object.assign(new Error(why), {refusal: true});
  }

  /**
   * A name as the archive holds it: its bytes as UTF-8 where they are (whether the entry
   * says so or not, as most archivers write them), else a byte a character (for the
   * messages: the name rule, given the bytes, refuses such a name).
   * @param {Uint8Array} bytes
   */
  function text(bytes) {
    try {
      return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    } catch {
      let out = '';
      for (const byte of bytes) out += String.fromCharCode(byte);
      return out;
    }
  }

  /**
   * The bytes an entry inflates to, stopping at one more than it says it holds.
   * @param {Uint8Array} data
   * @param {number} size
   */
  async function inflate(data, size) {
    const stream = new Blob([/** @type {Uint8Array<ArrayBuffer>} */ (data)])
      .stream()
      .pipeThrough(new DecompressionStream('deflate-raw'));
    const reader = stream.getReader();
    const out = new Uint8Array(size + 1);
    let at = 0;
    for (;;) {
      const step = await reader.read();
      if (step.done) break;
      const chunk = step.value;
      if (at + chunk.length > size) {
        out.set(chunk.subarray(0, size + 1 - at), at);
        at = size + 1;
        await reader.cancel();
        break;
      }
      out.set(chunk, at);
      at += chunk.length;
    }
    return out.subarray(0, at);
  }

  /**
   * @param {string} name
   * @param {Uint8Array} bytes
   * @param {UnzipLimits} limits
   */
  async function unpack(name, bytes, limits) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); --at) {
      if (view.getUint32(at, true) === 0x06054b50) {
        end = at;
        break;
      }
    }
    if (end < 0) refuse(name + ' is not a readable .zip archive (no end of its directory)');
    const count = view.getUint16(end + 10, true);
    const directorySize = view.getUint32(end + 12, true);
    let at = view.getUint32(end + 16, true);
    if (count === 0xffff || at === 0xffffffff) refuse(name + ' is a ZIP64 archive, which the page does not read');
    if (count > limits.maxEntries) refuse(name + ' holds ' + count + ' entries: ' + limits.entriesWords);
    if (at + directorySize > end) refuse(name + ' is not a readable .zip archive (its directory lies outside it)');
    /** @type {{path: string, pathBytes: Uint8Array, method: number, crc: number, packed: number, size: number, local: number}[]} */
    const entries = [];
    let total = 0;
    for (let i = 0; i < count; ++i) {
      if (at + 46 > end || view.getUint32(at, true) !== 0x02014b50) {
        refuse(name + ' is not a readable .zip archive (its directory is damaged)');
      }
      const flags = view.getUint16(at + 8, true);
      const method = view.getUint16(at + 10, true);
      const crc = view.getUint32(at + 16, true);
      const packed = view.getUint32(at + 20, true);
      const size = view.getUint32(at + 24, true);
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      if (at + 46 + nameLength > end) refuse(name + ' is not a readable .zip archive (its directory is damaged)');
      const pathBytes = bytes.slice(at + 46, at + 46 + nameLength);
      const path = text(pathBytes);
      at += 46 + nameLength + extraLength + commentLength;
      if (path.endsWith('/')) continue; // a folder
      if (flags & 1) refuse(name + ': ' + path + ' is encrypted');
      if (method !== 0 && method !== 8) refuse(name + ': ' + path + ' is packed by a method the page does not read');
      const base = path.slice(path.lastIndexOf('/') + 1);
      const dot = base.lastIndexOf('.');
      const kind = dot > 0 ? base.slice(dot).toLowerCase() : '';
      const key = base === 'Bricks.lst' ? base : kind;
      const known = Object.prototype.hasOwnProperty.call(limits.limits, key);
      const limit = known ? limits.limits[key] : limits.other[0];
      if (size > limit) {
        refuse(name + ': ' + path + ' would be ' + size + ' bytes: ' + (known ? limits.words[key] : limits.other[1]));
      }
      total += size;
      if (total > limits.maxTotal) refuse(name + ' would expand to more than ' + limits.totalWords);
      entries.push({path, pathBytes, method, crc, packed, size, local});
    }
    /** @type {{path: string, pathBytes: Uint8Array, bytes: Uint8Array}[]} */
    const out = [];
    for (const entry of entries) {
      const local = entry.local;
      if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034b50) {
        refuse(name + ' is damaged: ' + entry.path + ' is not where its entry says');
      }
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (start + entry.packed > bytes.length) refuse(name + ' is damaged: ' + entry.path + ' is cut short');
      const data = bytes.subarray(start, start + entry.packed);
      let inflated;
      try {
        inflated = entry.method === 0 ? data : await inflate(data, entry.size);
      } catch {
        refuse(name + ' is damaged: ' + entry.path + ' does not inflate');
        return;
      }
      if (inflated.length !== entry.size) {
        refuse(name + ' is damaged: ' + entry.path + ' is not the size its entry gives');
      }
      if (crc32(inflated) !== entry.crc) refuse(name + ' is damaged: ' + entry.path + ' does not match its CRC-32');
      out.push({path: entry.path, pathBytes: entry.pathBytes, bytes: inflated.slice()});
    }
    return out;
  }

  /** @type {any} */
  const scope = self;
  scope.onmessage = async (/** @type {MessageEvent} */ event) => {
    const {id, name, bytes, limits} = event.data;
    try {
      const entries = (await unpack(name, bytes, limits)) || [];
      scope.postMessage(
        {id, entries},
        entries.map((entry) => entry.bytes.buffer),
      );
    } catch (error) {
      const failure = /** @type {any} */ (error);
      scope.postMessage({
        id,
        refused: failure.refusal ? failure.message : name + ' is not a readable .zip archive (' + failure + ')',
      });
    }
  };
}

/** @type {Worker | null} */
let unpacker = null;
let asked = 0;
/** @type {Map<number, (answer: Unpacked) => void>} */
const waiting = new Map();

function startWorker() {
  if (unpacker) return unpacker;
  const source = '(' + worker.toString() + ')();';
  const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
  unpacker = new Worker(url);
  URL.revokeObjectURL(url);
  unpacker.onmessage = (event) => {
    const answer = waiting.get(event.data.id);
    waiting.delete(event.data.id);
    if (answer) answer(event.data.entries ? {entries: event.data.entries} : {refused: event.data.refused});
  };
  unpacker.onerror = (event) => {
    for (const answer of waiting.values()) answer({refused: 'the archive reader stopped (' + event.message + ')'});
    waiting.clear();
    unpacker = null;
  };
  return unpacker;
}

/**
 * An archive's files, off the page's thread.
 * @param {string} name the archive's, for the refusal's words
 * @param {Uint8Array} bytes
 * @param {UnzipLimits} limits
 * @returns {Promise<Unpacked>}
 */
export function unzip(name, bytes, limits) {
  const id = ++asked;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    startWorker().postMessage({id, name, bytes, limits});
  });
}
