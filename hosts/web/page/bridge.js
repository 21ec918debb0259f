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
 *   diskRefused(name: string, why: string): void, folderStored(error: string | null): void,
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
  global.Brickyard(module);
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

// The module, compiled once: from brickyard-check.wasm, or in the page in one file from
// what it carries (a page opened from the disk may load no other file).
/** @type {Promise<WebAssembly.Module> | null} */
let compiled = null;
function compiledTool() {
  if (!compiled) {
    const bytes = global.brickyardCheckWasm
      ? Promise.resolve(base64ToBytes(global.brickyardCheckWasm))
      : fetch('brickyard-check.wasm').then((response) => {
          if (!response.ok) throw new Error('brickyard-check.wasm: ' + response.status);
          return response.arrayBuffer();
        });
    compiled = bytes.then((wasm) => WebAssembly.compile(wasm));
    compiled.catch(() => {
      compiled = null;
    });
  }
  return compiled;
}

/**
 * @typedef {{status: number, text: string, read(path: string): Uint8Array | null}} ToolResult
 */

/**
 * Runs the tool with args in /folder holding files.
 * @param {Map<string, Uint8Array>} files
 * @param {string[]} args
 * @returns {Promise<ToolResult>}
 */
export async function runTool(files, args) {
  const wasm = await compiledTool();
  return new Promise((resolve, reject) => {
    /** @type {string[]} */
    const out = [];
    let status = 0;
    let finished = false;
    /** @type {any} */
    const module = {
      arguments: args,
      print: (/** @type {string} */ text) => out.push(text),
      printErr: (/** @type {string} */ text) => out.push(text),
      preRun: [
        () => {
          const FS = module.FS;
          FS.mkdir('/folder');
          files.forEach((bytes, name) => FS.writeFile('/folder/' + name, bytes));
          FS.chdir('/folder');
        },
      ],
      instantiateWasm(/** @type {WebAssembly.Imports} */ imports, /** @type {Function} */ done) {
        WebAssembly.instantiate(wasm, imports).then((instance) => done(instance), reject);
        return {};
      },
      onExit(/** @type {number} */ code) {
        status = code;
        finish();
      },
      postRun: [() => finish()],
      onAbort: (/** @type {unknown} */ what) => reject(new Error(String(what))),
    };
    function finish() {
      if (finished) return;
      finished = true;
      resolve({
        status,
        text: out.join('\n') + '\n',
        read(name) {
          try {
            return module.FS.readFile(name);
          } catch {
            return null;
          }
        },
      });
    }
    global.BrickyardCheck(module);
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
  const result = await runTool(new Map([['in.png', bytes]]), ['brick']);
  const bmp = result.status === 0 ? result.read('/folder/out.bmp') : null;
  if (bmp) return {bytes: bmp};
  return {refused: result.text.trim() || 'it could not be converted'};
}
