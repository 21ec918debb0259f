// @ts-check
// The bridge to the compiled programs: runs of the editor (brickyard.js, each run a new
// module, Brickyard(), on a folder) with the hooks main.cpp calls, the display's pacing,
// and runs of the level tool's code (brickyard-check.js, see check_main.cpp), compiled
// once, on files the page copies in. Nothing else calls into either program.
import * as stored from './stored.js';
import {base64ToBytes} from './util.js';

/**
 * @typedef {import('./types.js').EditorStatus} EditorStatus
 * @typedef {import('./types.js').LevelKept} LevelKept
 * @typedef {{
 *   draw(buffer: ArrayBuffer, rgba: number, left: number, top: number, right: number, bottom: number): void,
 * }} Screen
 * @typedef {{
 *   started(): void, aborted(what: string): void, levelSaved(): void,
 *   statusChanged(now: EditorStatus): void, levelKept(kept: LevelKept): void,
 *   diskRefused(name: string, why: string): void, nameRefused(name: string, why: string): void,
 *   folderStored(error: string | null): void,
 *   ended(text: string): void, folderChanged(): void,
 *   filesChanged(names: string[]): void,
 * }} RunHooks
 * @typedef {{handle: any, name: string, skipped: {name: string, why: string}[], io: object}} DiskFolder
 * @typedef {{
 *   carry: Map<string, Uint8Array> | null, unstored: string[], readError: string | null,
 *   disk: DiskFolder | null, folderName: string,
 * }} RunOptions
 * @typedef {{
 *   list(): {name: string, size: number}[], snapshot(): Record<string, Uint8Array>,
 *   files(): Map<string, Uint8Array>, samples(): Map<string, Uint8Array>,
 *   exists(name: string): boolean, read(name: string): Uint8Array,
 *   head(name: string, count: number): Uint8Array,
 *   write(name: string, bytes: Uint8Array): Promise<string | null>,
 *   remove(name: string): Promise<string | null>,
 *   refresh(): Promise<void>, store(callback: (error: string | null) => void): void,
 *   flush(): Promise<string | null>, unstored(): string[], detach(): void,
 *   keepNumbered(bytes: Uint8Array): Promise<{outcome: 'there' | 'written', name: string}>,
 *   chooseNames(): Promise<void>, namesChosen(): Promise<string | null>,
 *   onChange(listener: () => void): void, callFromPage: boolean,
 *   status: {readError: string | null}, disk: DiskFolder | null,
 * }} Folder
 */

/** @type {any} */
const global = window;

// ---- What the page in one file carries ----
// The files the page would load besides (the programs' WebAssembly, the library's data)
// and the licences, gzipped (make_single.py); absent from the served page.

/** @type {Record<string, string> | undefined} */
const packed = global.brickyardPacked;
/** @type {Map<string, Promise<Uint8Array>>} */
const inflated = new Map();

/**
 * A file the page in one file carries, inflated.
 * @param {string} name
 * @returns {Promise<Uint8Array>}
 */
export function unpacked(name) {
  let bytes = inflated.get(name);
  if (!bytes) {
    if (!packed || packed[name] === undefined) return Promise.reject(new Error('the page carries no ' + name));
    const stream = new Blob([/** @type {Uint8Array<ArrayBuffer>} */ (base64ToBytes(packed[name]))])
      .stream()
      .pipeThrough(new DecompressionStream('gzip'));
    bytes = new Response(stream).arrayBuffer().then((buffer) => new Uint8Array(buffer));
    inflated.set(name, bytes);
  }
  return bytes;
}

/** Whether this is the page in one file. */
export const inOneFile = packed !== undefined;

// ---- The display's pacing ----
// One wake-up per display refresh for the program that waits for it. A hidden page
// gets no refreshes: the program then moves on after its timeout.
let refreshes = 0;
let presentations = 0;
/** @type {(() => void) | null} */
let waiter = null;
function tick() {
  refreshes++;
  wake();
  window.requestAnimationFrame(tick);
}
function wake() {
  if (!waiter) return;
  const resolve = waiter;
  waiter = null;
  resolve();
}
window.requestAnimationFrame(tick);
document.addEventListener('visibilitychange', () => {
  if (document.hidden) wake();
});

export const counters = {
  get refreshes() {
    return refreshes;
  },
  get presentations() {
    return presentations;
  },
};

// ---- Runs of the editor ----

/** @type {any} */
let program = null; // the module of the current run
let running = false;

/**
 * A run of the program on a folder; the one before it, if any, is dropped (its hooks do
 * nothing from then on, and its wait never ends).
 * @param {RunOptions} options
 * @param {RunHooks} hooks
 * @param {Screen} screen
 * @param {HTMLCanvasElement} canvas
 */
export function startRun(options, hooks, screen, canvas) {
  if (program && running) program._BrickyardLetGo();
  if (program && program.brickyardFolder) program.brickyardFolder.detach();
  running = false;
  waiter = null;
  presentations = 0;
  /** @type {any} */
  const module = {
    canvas,
    arguments: [options.folderName],
    brickyardCarry: options.carry,
    brickyardUnstored: options.unstored,
    brickyardStored: stored.io,
    brickyardReadError: options.readError,
    brickyardDisk: options.disk,
    print: (/** @type {string} */ text) => console.log(text),
    printErr: (/** @type {string} */ text) => console.error(text),
    onRuntimeInitialized() {
      module.brickyardReady = true;
      running = true;
      module.brickyardFolder.onChange(() => {
        if (module === program) hooks.folderChanged();
      });
      hooks.started();
    },
    onAbort(/** @type {string} */ what) {
      if (module !== program) return;
      running = false;
      hooks.aborted(String(what));
    },
  };
  const current = () => module === program;
  module.brickyardPage = pageHooks(module, current, hooks, screen);
  program = module;
  if (!inOneFile) {
    global.Brickyard(module);
    return;
  }
  Promise.all([unpacked('brickyard.wasm'), unpacked('brickyard.data')]).then(
    ([wasm, data]) => {
      if (!current()) return;
      module.wasmBinary = wasm;
      module.getPreloadedPackage = () => data.slice().buffer;
      global.Brickyard(module);
    },
    (error) => hooks.aborted('the page could not unpack the editor (' + error + ')'),
  );
}

/**
 * The hooks one run of the program calls (main.cpp, folder.js); those of a run that the
 * page has dropped do nothing.
 * @param {any} module
 * @param {() => boolean} current
 * @param {RunHooks} hooks
 * @param {Screen} screen
 */
function pageHooks(module, current, hooks, screen) {
  return {
    nextRefresh(/** @type {number} */ timeoutMs) {
      return new Promise((resolve) => {
        if (!current()) return;
        if (document.hidden) {
          setTimeout(() => {
            if (current()) resolve(undefined);
          }, timeoutMs);
        } else {
          waiter = () => resolve(undefined);
        }
      });
    },
    // rgba: 640 x 480 RGBA bytes in the module's memory; the pixels that changed lie in
    // columns left..right - 1 of rows top..bottom - 1.
    present(
      /** @type {ArrayBuffer} */ buffer,
      /** @type {number} */ rgba,
      /** @type {number} */ left,
      /** @type {number} */ top,
      /** @type {number} */ right,
      /** @type {number} */ bottom,
    ) {
      if (!current()) return;
      screen.draw(buffer, rgba, left, top, right, bottom);
      presentations++;
    },
    levelSaved() {
      if (current()) hooks.levelSaved();
    },
    statusChanged(/** @type {EditorStatus} */ now) {
      if (current()) hooks.statusChanged(now);
    },
    levelKept(/** @type {LevelKept} */ kept) {
      if (current()) hooks.levelKept(kept);
    },
    diskRefused(/** @type {string} */ name, /** @type {string} */ why) {
      if (current()) hooks.diskRefused(name, why);
    },
    // A save under a name the folder takes from no one (folder_calls.js).
    nameRefused(/** @type {string} */ name, /** @type {string} */ why) {
      if (current()) hooks.nameRefused(name, why);
    },
    folderStored(/** @type {string | null} */ error) {
      if (current()) hooks.folderStored(error);
    },
    // Files another tab (or the disk, read again) changed, now in this run's folder.
    filesChanged(/** @type {string[]} */ names) {
      if (current()) hooks.filesChanged(names);
    },
    // The text mode is back and the program has printed its farewell.
    programEnded(/** @type {string} */ text) {
      if (!current()) return;
      running = false;
      hooks.ended(text);
    },
  };
}

/** Whether a run is under way and takes keys. */
export function isRunning() {
  return running;
}

/**
 * The folder of the current run, once it is set up (a run still loading has none yet).
 * @returns {Folder | null}
 */
export function currentFolder() {
  return program && program.brickyardReady ? program.brickyardFolder : null;
}

/** Keys taken from the browser that the program has not read yet. */
export function keysWaiting() {
  return running ? program._BrickyardKeysWaiting() : 0;
}

/**
 * Before the run on the screen is dropped: its unsaved level kept as recovered-N.lvl, as
 * when the editor ends (the hooks hear of it), the name chosen while no other tab chooses
 * one; resolves once the file is stored.
 * @returns {Promise<void>}
 */
export async function keepLevel() {
  if (!program || !running) return;
  const module = program;
  const target = module.brickyardFolder;
  await target.chooseNames();
  try {
    if (module !== program || !running) return;
    target.callFromPage = true;
    try {
      module._BrickyardKeepLevel();
    } finally {
      target.callFromPage = false;
    }
  } finally {
    await target.namesChosen();
  }
}

// ---- Runs of the level tool's code ----
// In a Worker of their own, so that a check of a large library or a batch of pictures
// never holds up the page: the Worker is the module's own script (brickyard-check.js,
// read as text: a file of the served page, carried by the page in one file) followed by
// the code below, and compiles the WebAssembly once.

/**
 * @typedef {{status: number, text: string, read(path: string): Uint8Array | null}} ToolResult
 */

// The Worker's own code, started from its text after the module's; it uses nothing of the
// page's. Each request runs the module once on its files and answers with what it printed
// and the files it wrote under the paths asked for (a path ending in "/" is a folder).
function toolWorker() {
  /** @type {any} */
  const scope = self;
  /** @type {Promise<WebAssembly.Module> | null} */
  let compiled = null;
  scope.onmessage = (/** @type {MessageEvent} */ event) => {
    const {id, wasm, files, args, want} = event.data;
    if (!compiled) compiled = WebAssembly.compile(wasm);
    /** @type {string[]} */
    const out = [];
    let status = 0;
    let finished = false;
    /** @param {string} error */
    const fail = (error) => {
      if (finished) return;
      finished = true;
      scope.postMessage({id, error});
    };
    /** @type {any} */
    const module = {
      arguments: args,
      print: (/** @type {string} */ text) => out.push(text),
      printErr: (/** @type {string} */ text) => out.push(text),
      preRun: [
        () => {
          const FS = module.FS;
          module.brickyardOrdinaryNames();
          FS.mkdir('/folder');
          // A name with a / is a path of its own (a file's name never holds one).
          for (const [name, bytes] of files) FS.writeFile(name.includes('/') ? name : '/folder/' + name, bytes);
          FS.chdir('/folder');
        },
      ],
      instantiateWasm(/** @type {WebAssembly.Imports} */ imports, /** @type {Function} */ done) {
        /** @type {Promise<WebAssembly.Module>} */ (compiled)
          .then((code) => WebAssembly.instantiate(code, imports))
          .then(
            (instance) => done(instance),
            (error) => fail(String(error)),
          );
        return {};
      },
      onExit(/** @type {number} */ code) {
        status = code;
        finish();
      },
      postRun: [() => finish()],
      onAbort: (/** @type {unknown} */ what) => fail(String(what)),
    };
    function finish() {
      if (finished) return;
      finished = true;
      const FS = module.FS;
      /** @type {[string, Uint8Array][]} */
      const outputs = [];
      for (const path of want) {
        try {
          if (path.endsWith('/')) {
            for (const name of FS.readdir(path)) {
              if (name !== '.' && name !== '..') outputs.push([path + name, FS.readFile(path + name)]);
            }
          } else {
            outputs.push([path, FS.readFile(path)]);
          }
        } catch {
          // not written
        }
      }
      scope.postMessage(
        {id, status, text: out.join('\n') + '\n', outputs},
        outputs.map((output) => output[1].buffer),
      );
    }
    scope.BrickyardCheck(module);
  };
}

/** @type {Promise<{worker: Worker, wasm: ArrayBuffer}> | null} */
let tool = null;
let asked = 0;
let wasmSent = false; // the Worker compiles it from the first request
/** @type {Map<number, {resolve: (result: ToolResult) => void, reject: (error: Error) => void}>} */
const waiting = new Map();

function startTool() {
  if (tool) return tool;
  const script = inOneFile
    ? unpacked('brickyard-check.js').then((bytes) => new TextDecoder().decode(bytes))
    : fetch('brickyard-check.js').then((response) => {
        if (!response.ok) throw new Error('brickyard-check.js: ' + response.status);
        return response.text();
      });
  const wasm = inOneFile
    ? unpacked('brickyard-check.wasm').then((bytes) => bytes.slice().buffer)
    : fetch('brickyard-check.wasm').then((response) => {
        if (!response.ok) throw new Error('brickyard-check.wasm: ' + response.status);
        return response.arrayBuffer();
      });
  tool = Promise.all([script, wasm]).then(([text, code]) => {
    const url = URL.createObjectURL(
      new Blob([text + '\n;(' + toolWorker.toString() + ')();\n'], {type: 'text/javascript'}),
    );
    const worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => {
      const answer = waiting.get(event.data.id);
      waiting.delete(event.data.id);
      if (!answer) return;
      if (event.data.error !== undefined) {
        answer.reject(new Error(event.data.error));
        return;
      }
      /** @type {Map<string, Uint8Array>} */
      const outputs = new Map(event.data.outputs);
      answer.resolve({status: event.data.status, text: event.data.text, read: (path) => outputs.get(path) || null});
    };
    worker.onerror = (event) => {
      for (const answer of waiting.values()) answer.reject(new Error('the level tool stopped: ' + event.message));
      waiting.clear();
      tool = null;
      wasmSent = false;
    };
    return {worker, wasm: code};
  });
  tool.catch(() => {
    tool = null;
  });
  return tool;
}

/**
 * Runs the tool with args in /folder holding files; the result can read the files it
 * wrote under want (paths; one ending in "/" a folder).
 * @param {Map<string, Uint8Array>} files
 * @param {string[]} args
 * @param {string[]} [want]
 * @returns {Promise<ToolResult>}
 */
export async function runTool(files, args, want = []) {
  const {worker, wasm} = await startTool();
  const id = ++asked;
  return new Promise((resolve, reject) => {
    waiting.set(id, {resolve, reject});
    worker.postMessage({id, wasm: wasmSent ? null : wasm, files: [...files], args, want});
    wasmSent = true;
  });
}

/**
 * @typedef {{keyword: string, earlier: number, text: string}} NameVerdict
 */

/**
 * The one rule for a file's name (common/file_names.h, in the level tool's module): for
 * each name (its bytes), "taken" or the keyword of its refusal and the refusal's words,
 * and the index of an earlier name that would be the same file on a disk that ignores
 * case (-1 for none).
 * @param {Uint8Array[]} names
 * @returns {Promise<NameVerdict[]>}
 */
export async function nameRule(names) {
  if (names.length === 0) return [];
  let size = 0;
  for (const name of names) size += name.length + 1;
  const all = new Uint8Array(size);
  let at = 0;
  for (const name of names) {
    // The names are separated by NUL bytes: a NUL of a name's own is sent as another
    // control byte, which the rule refuses as it refuses a NUL.
    all.set(
      name.map((byte) => (byte === 0 ? 1 : byte)),
      at,
    );
    at += name.length + 1;
  }
  const result = await runTool(new Map([['/names.in', all]]), ['names']);
  const lines = result.text.split('\n');
  return names.map((_, k) => {
    const [keyword, earlier, text] = (lines[k] || '').split('\t');
    if (!keyword) throw new Error('the name rule gave no answer for name ' + k + ': ' + result.text.slice(0, 200));
    return {keyword, earlier: Number(earlier), text: text || ''};
  });
}

/**
 * A PNG made into the brick bitmap the loader reads, by the level tool's own converter
 * (the code behind brickyard-level brick, on libpng and zlib), so every browser makes the
 * tool's bytes from the same file and refuses what the tool refuses, with its reason.
 * The browser's own picture decoder is not used.
 * @param {Uint8Array} bytes
 * @returns {Promise<{bytes: Uint8Array} | {refused: string}>}
 */
export async function brickFromPng(bytes) {
  const result = await runTool(new Map([['in.png', bytes]]), ['brick'], ['/folder/out.bmp']);
  const bmp = result.status === 0 ? result.read('/folder/out.bmp') : null;
  if (bmp) return {bytes: bmp};
  return {refused: result.text.trim() || 'it could not be converted'};
}
