// @ts-check
// The runs of the editor and where the work lives: the first start (on the folder the
// browser kept, or the disk folder of the last visit once the browser allows it), a
// restart on the folder as it is, a switch to a disk folder or back to the browser's
// storage; what each run reports (where the designer is, a level kept, the end); the
// draft of an unsaved level and its recovery at the next start; the help.
import * as bridge from '../bridge.js';
import * as disk from '../disk.js';
import * as draft from '../draft.js';
import {sameBytes, shownName} from '../util.js';
import {focusEditor, say} from './say.js';

/**
 * @typedef {import('../types.js').Context} Context
 * @typedef {import('../types.js').EditorStatus} EditorStatus
 * @typedef {import('../types.js').LevelKept} LevelKept
 * @typedef {import('../bridge.js').Folder} Folder
 * @typedef {import('../disk.js').FolderHandle} FolderHandle
 */

/** @param {unknown} error */
function errorName(error) {
  return error instanceof Error || error instanceof DOMException ? error.name : String(error);
}

const LOSE_LEVEL = 'An unsaved level on the screen is kept in the folder as recovered-N.lvl.';

/** @param {Context} context */
export function runActions(context) {
  const {store} = context;
  /** @type {ReturnType<typeof setTimeout> | null} */
  let draftTimer = null;
  let draftRefused = false;
  let firstRun = true;
  let askedToKeep = false;
  /** @type {Promise<void> | null} */
  let pendingKeep = null; // a kept level on its way to the disk
  /** @type {() => void} */
  let folderChanged = () => {};

  // ---- Unsaved work ----

  function writeDraft() {
    draftTimer = null;
    const state = store.get();
    try {
      if (state.unsaved && state.grid) draft.writeDraft(state.grid, state.levelName);
      else draft.dropDraft();
    } catch (error) {
      console.warn('brickyard: the unsaved level cannot be kept in this browser:', error);
      if (!draftRefused) {
        draftRefused = true;
        say(
          context,
          'This browser refuses to keep a copy of the unsaved level (' +
            errorName(error) +
            '): if the tab is closed or crashes before you save (Shift+F1), the level is lost.',
        );
      }
    }
  }

  function dropDraft() {
    if (draftTimer) clearTimeout(draftTimer);
    draftTimer = null;
    draft.dropDraft();
  }

  /** @param {string} name */
  function markRecovered(name) {
    const state = store.get();
    store.update({
      recovered: state.recovered.includes(name) ? state.recovered : [...state.recovered, name],
      highlight: name,
    });
  }

  // The draft a tab left at its end, kept as the lowest free recovered-N.lvl of the
  // folder, unless a file holds that level already.
  /** @param {Folder} target */
  async function keepDraft(target) {
    const grid = draft.readDraft();
    if (!grid) return;
    const files = target.files();
    for (const [name, bytes] of files) {
      if (sameBytes(bytes, grid)) {
        dropDraft();
        say(
          context,
          'The level left unsaved when the page last closed is the same as ' + name + ': it was not kept again.',
        );
        return;
      }
    }
    let n = 1;
    while (files.has('recovered-' + n + '.lvl')) ++n;
    const name = 'recovered-' + n + '.lvl';
    try {
      await target.write(name, grid);
    } catch (error) {
      say(
        context,
        'The level left unsaved when the page last closed could not be kept in the folder (' +
          disk.describe(error) +
          '); it stays in this browser until the next start.',
      );
      return;
    }
    dropDraft();
    markRecovered(name);
    say(context, 'The level left unsaved when the page last closed is kept as ' + name + '.');
  }

  // The browser is asked once, at the first save, to keep the stored folder.
  function levelSaved() {
    if (askedToKeep || store.get().where === 'disk') return;
    askedToKeep = true;
    draft.askToKeep().then((kept) => {
      if (kept !== null) store.update({persisted: kept});
    });
  }

  // ---- The runs ----

  /**
   * @param {{carry?: Map<string, Uint8Array> | null, readError?: string | null,
   *   diskFolder?: {handle: FolderHandle, name: string, skipped: {name: string, why: string}[]} | null}} [how]
   */
  function start(how = {}) {
    const diskFolder = how.diskFolder || null;
    store.update({
      where: diskFolder ? 'disk' : 'stored',
      diskName: diskFolder ? diskFolder.name : null,
      unsaved: false,
      started: false,
      running: false,
      abort: null,
      skipped: diskFolder ? diskFolder.skipped : [],
    });
    const recoverDraft = firstRun;
    firstRun = false;
    bridge.startRun(
      {
        carry: how.carry || null,
        readError: how.readError || null,
        disk: diskFolder ? {...diskFolder, io: disk.io} : null,
        folderName: diskFolder ? diskFolder.name : "the browser's folder",
      },
      {
        started() {
          const state = store.get();
          store.update({
            started: true,
            running: true,
            ended: false,
            restartable: false,
            restarts: state.restarts + 1,
          });
          folderChanged();
          const target = bridge.currentFolder();
          if (recoverDraft && target) keepDraft(target);
          focusEditor(context);
        },
        aborted(what) {
          store.update({running: false, abort: what});
        },
        levelSaved,
        statusChanged(now) {
          store.update({
            unsaved: now.unsaved,
            levelName: now.levelName,
            cursor: now.cursor,
            brush: now.brush,
            brickName: now.brickName,
            firstColumn: now.firstColumn,
            typed: now.typed,
            lastMessage: now.message,
            statusText: now.text,
            grid: now.grid,
          });
          if (!now.unsaved) dropDraft();
          else if (!draftTimer) draftTimer = setTimeout(writeDraft, 500);
        },
        levelKept(kept) {
          if (kept.outcome === 'nothing') return;
          dropDraft();
          if (kept.outcome === 'written') {
            const target = bridge.currentFolder();
            // A disk folder gets the file too; the stored folder stores it with the rest.
            if (target && target.disk) {
              const where = target.disk.name;
              pendingKeep = target.write(kept.name, target.read(kept.name)).catch((error) => {
                say(
                  context,
                  'The unsaved level could not be written to the folder ' +
                    where +
                    ' (' +
                    disk.describe(error) +
                    '): use "Download all" to keep it.',
                );
              });
            }
            markRecovered(kept.name);
          }
          say(context, kept.text.charAt(0).toUpperCase() + kept.text.slice(1) + '.');
        },
        diskRefused(name, why) {
          say(
            context,
            name +
              ' could not be written to the folder ' +
              store.get().diskName +
              ' (' +
              why +
              '). ' +
              'The file there stays as it was, and a level stays on the screen: save it again, ' +
              'under another name, or use "Download all".',
          );
        },
        nameRefused(name, why) {
          say(
            context,
            shownName(name) +
              ' was not saved: the folder takes no such name (' +
              why +
              '). ' +
              'The level stays on the screen: save it under another name.',
          );
        },
        folderStored(error) {
          store.update({stored: !error});
          if (error) {
            say(
              context,
              'The folder could not be stored in this browser (' +
                error +
                '). What changed since ' +
                'the last store lives on this page only until it is closed: use "Download all" to keep it.',
            );
          }
        },
        ended(text) {
          store.update({running: false, ended: true, console: text});
          const target = bridge.currentFolder();
          if (target) target.store(() => store.update({restartable: true}));
        },
        folderChanged: () => folderChanged(),
      },
      context.screen,
      context.screen.canvas,
    );
  }

  /** Before a run is dropped: its unsaved level kept (on the disk too, for a disk folder). */
  function keepLevel() {
    bridge.keepLevel();
    const done = pendingKeep || Promise.resolve();
    pendingKeep = null;
    return done;
  }

  /**
   * Drops the run on the screen (as Esc drops an unsaved level) for a new one.
   * @param {Parameters<typeof start>[0]} how
   */
  function replaceRun(how) {
    if (bridge.isRunning()) bridge.keepLevel();
    start(how);
  }

  /**
   * A question before the level on the screen is dropped, when it is unsaved.
   * @param {string} question
   */
  function mayDrop(question) {
    const state = store.get();
    return !(state.running && state.unsaved) || context.dialogs.confirm(question + ' ' + LOSE_LEVEL);
  }

  // Runs the program again on the folder as it is: it reads Bricks.lst and the bitmaps
  // afresh (a disk folder's files from the disk).
  function restart() {
    const current = bridge.currentFolder();
    if (!current) return false;
    if (!mayDrop('Restart the editor?')) {
      focusEditor(context);
      return false;
    }
    say(context, '');
    keepLevel().then(() => {
      if (current.disk) openDisk(current.disk.handle);
      else replaceRun({carry: current.files(), readError: current.status.readError});
    });
    return true;
  }

  /**
   * A run on a disk folder the browser allows: its files read, its handle remembered.
   * @param {FolderHandle} handle
   */
  async function openDisk(handle) {
    let read;
    try {
      await keepLevel();
      read = await disk.readAll(handle);
    } catch (error) {
      const running = bridge.currentFolder() !== null;
      say(
        context,
        'The folder ' +
          handle.name +
          ' could not be read (' +
          disk.describe(error) +
          '). ' +
          (running ? 'The editor keeps the folder it had.' : ''),
        running ? null : storedButton(),
      );
      if (!running) store.update({where: store.get().where === 'waiting' ? 'stored' : store.get().where});
      return;
    }
    await disk.remember(handle).catch((error) => console.warn('brickyard: the folder cannot be remembered:', error));
    replaceRun({carry: read.files, diskFolder: {handle, name: handle.name, skipped: read.skipped}});
  }

  function useStoredFolder() {
    disk
      .forget()
      .catch(() => {})
      .then(() => {
        say(context, '');
        replaceRun({});
      });
  }

  function storedButton() {
    return {label: "Use this browser's storage", run: useStoredFolder};
  }

  /**
   * After a reload: the remembered disk folder again, once the browser allows it; the
   * page asks with one click, and starts on no other folder unless the user says so.
   * @param {FolderHandle} handle
   * @param {boolean} refusedBefore
   */
  function offerReopen(handle, refusedBefore) {
    store.update({hint: '', where: 'waiting', diskName: handle.name});
    say(
      context,
      (refusedBefore
        ? 'The browser did not allow the folder ' + handle.name + '. '
        : 'Reopen your folder ' + handle.name + '? ') + 'The editor starts once you choose.',
      [
        {
          label: 'Reopen ' + handle.name,
          run() {
            disk.permission(handle, true).then(
              (state) => {
                if (state !== 'granted') {
                  offerReopen(handle, true);
                  return;
                }
                say(context, '');
                openDisk(handle);
              },
              () => offerReopen(handle, true),
            );
          },
        },
        storedButton(),
      ],
    );
  }

  function boot() {
    store.update({diskAvailable: disk.available});
    draft.kept().then((kept) => {
      if (kept !== null) store.update({persisted: kept});
    });
    if (!draft.helpSeen()) showHelp(true, false);
    if (!disk.available) {
      start();
      return;
    }
    disk
      .remembered()
      .then(async (handle) => {
        if (!handle) {
          start();
          return;
        }
        const state = await disk.permission(handle, false);
        if (state === 'granted') openDisk(handle);
        else offerReopen(handle, false);
      })
      .catch((error) => {
        console.warn('brickyard: the remembered folder:', error);
        say(
          context,
          'The folder of your last visit could not be found again (' + disk.describe(error) + ').',
          storedButton(),
        );
      });
  }

  /**
   * "How it works" open or closed; closed by the user, the keyboard goes back to the editor.
   * @param {boolean} open
   * @param {boolean} [byUser]
   */
  function showHelp(open, byUser = true) {
    store.update({helpOpen: open});
    draft.markHelpSeen();
    if (byUser && !open) focusEditor(context);
  }

  return {
    boot,
    /** The licences the page in one file carries, for its foot. */
    showLicences() {
      bridge.unpacked('licences.txt').then(
        (bytes) => store.update({licences: new TextDecoder().decode(bytes)}),
        (error) => store.update({licences: 'The licences could not be read: ' + error}),
      );
    },
    restart,
    openDisk,
    showHelp,
    /** @param {() => void} listener */
    onFolderChange(listener) {
      folderChanged = listener;
    },
    again() {
      restart();
    },
    openFolder() {
      disk
        .pick()
        .then(async (handle) => {
          if (!handle) return;
          const state = await disk.permission(handle, true);
          if (state !== 'granted') {
            say(
              context,
              'The browser did not allow the folder ' + handle.name + ': the editor keeps the folder it had.',
            );
            return;
          }
          if (!mayDrop('Open the folder ' + handle.name + '?')) return;
          say(context, '');
          await openDisk(handle);
        })
        .catch((error) => say(context, 'No folder was opened (' + disk.describe(error) + ').'));
    },
    useStored() {
      if (!mayDrop("Use the folder in this browser's storage?")) return;
      useStoredFolder();
    },
    refreshFolder() {
      const target = bridge.currentFolder();
      if (!target) return;
      const name = store.get().diskName;
      target.refresh().then(
        () => {
          say(context, 'The folder ' + name + ' as it is on the disk now. Restart the editor to use changed bricks.', {
            label: 'Restart the editor',
            run: restart,
          });
        },
        (error) => {
          say(
            context,
            'The folder ' +
              name +
              ' could not be read (' +
              disk.describe(error) +
              '). The files ' +
              'stay on this page: use "Download all" to keep them, or open another folder.',
          );
        },
      );
    },
    /** Before the page goes: the draft written now, and whether to ask. */
    leaving() {
      const state = store.get();
      if (!state.running || !state.unsaved) return false;
      writeDraft();
      return true;
    },
  };
}
