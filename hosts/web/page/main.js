// @ts-check
// The page around the editor, put together: one state (state.js), the views that show it
// and turn clicks into actions (view/), the actions that change it (actions/), the
// storage modules they read and write (disk.js, draft.js, and folder.js inside the
// program) and the bridge to the compiled programs (bridge.js). Data flows one way:
// action -> state -> views; a view never changes the state, an action never touches a
// node.
import {checkActions} from './actions/check.js';
import {fileActions} from './actions/files.js';
import {runActions} from './actions/run.js';
import * as bridge from './bridge.js';
import {panelFiles, panelSections} from './panel.js';
import {createStore, initialState} from './state.js';
import {dialogs} from './view/dialogs.js';
import {mountFolder} from './view/folder.js';
import {mountHelp} from './view/help.js';
import {mountLibrary} from './view/library.js';
import {mountLicences} from './view/licences.js';
import {mountReport} from './view/report.js';
import {mountScreen} from './view/screen.js';
import {mountStatus} from './view/status.js';

/** @type {any} */
const global = window;

const store = createStore(initialState());
// The actions need the screen to draw on and the screen's view needs an action: the
// screen first, its "start again" bound once the actions are made.
/** @type {() => void} */
let again = () => {};
const screen = mountScreen(store, {again: () => again()});
const context = {store, dialogs, screen};
const run = runActions(context);
again = run.again;
const check = checkActions(context);
const files = fileActions(context);
run.onFolderChange(check.folderChanged);
files.onRestart(() => run.restart());

mountStatus(store, {leaving: run.leaving});
mountHelp(store, run);
mountLibrary(store);
mountReport(store);
mountLicences(store, run);
mountFolder(store, {
  ...files,
  restart: () => run.restart(),
  openFolder: run.openFolder,
  useStored: run.useStored,
  refreshFolder: run.refreshFolder,
});

// What the page shows and does, for the browser tests: a snapshot of the state at each
// read, with the display's counters; tests read it and never write it.
Object.defineProperty(global, 'brickyardStatus', {
  get() {
    const state = store.get();
    const {files: folderFiles, check: checked, message, grid, licences, ...fields} = state;
    void folderFiles;
    void checked;
    void grid;
    void licences;
    return Object.freeze({
      ...fields,
      message: message.text,
      folder: panelFiles(panelSections(state)),
      presentations: bridge.counters.presentations,
      refreshes: bridge.counters.refreshes,
      keysWaiting: bridge.keysWaiting(),
    });
  },
});

// The hooks tests and tools call.
global.brickyard = Object.freeze({
  folder: bridge.currentFolder,
  restart: run.restart,
  running: bridge.isRunning,
  // The level on screen as the level watch last read it (640 bytes).
  grid: () => {
    const grid = store.get().grid;
    return grid ? Array.from(grid) : null;
  },
  // The canvas's pixels (RGBA) in a rectangle.
  pixels: screen.pixels,
});
global.brickyardPictures = Object.freeze({brickFromPng: bridge.brickFromPng});
// The one rule for a file's name, as the page applies it to what comes in.
global.brickyardNameRule = bridge.nameRule;

// A page opened from the disk (the page in one file) is its own offline copy: it
// registers no service worker, which a file:// page could not have anyway.
if (!store.get().fromFile && 'serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((error) => {
    console.warn('brickyard: no offline copy of the page:', error);
  });
}

run.boot();
