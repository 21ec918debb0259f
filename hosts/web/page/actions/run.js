// @ts-check
// The runs of the editor and where the work lives: the first start (on the folder the
// browser kept, or the disk folder of the last visit once the browser allows it), a
// restart on the folder as it is, a switch to a disk folder or back to the browser's
// storage; what each run reports (where the designer is, a level kept, the end); the
// draft of an unsaved level and its recovery at the next start; a level a load would
// replace, or whose file another tab changed, kept too; the help.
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
// A draft follows the level this long after a change (and the time the write takes).
const DRAFT_DELAY_MS = 300;

/** @param {string} text */
const sentence = (text) => text.charAt(0).toUpperCase() + text.slice(1) + '.';

/** @param {Context} context */
export function runActions(context) {
  const {store} = context;
  /** @type {ReturnType<typeof setTimeout> | null} */
  let draftTimer = null;
  let draftWriting = false; // a draft write (or drop) is under way
  let draftAgain = false; // and the level changed since it began
  /** @type {Promise<void> | null} */
  let keepingReplaced = null; // a level a load replaced, on its way to the folder
  let draftRefused = false;
  let promptMode = 0; // the editor's prompt at the last status: 0 closed, 1 save, 2 load
  /** @type {{name: string, bytes: Uint8Array} | null} */
  let saved = null; // the file last saved or loaded, as it was then
  /** @type {{name: string, gone: boolean} | null} */
  let changedOnDisk = null; // that file, since changed by another tab (or program)
  /** @type {EditorStatus | null} */
  let lastStatus = null;
  let askedToKeep = false;
  /** @type {Promise<void> | null} */
  let pendingKeep = null; // a kept level on its way to the disk
  /** @type {() => void} */
  let folderChanged = () => {};

  // ---- Unsaved work ----

  // The journal: the level on screen, while unsaved, written as this tab's draft; one
  // write at a time, the last one with the level as it is then.
  function writeDraft() {
    draftTimer = null;
    if (draftWriting) {
      draftAgain = true;
      return;
    }
    const state = store.get();
    draftWriting = true;
    const done = state.unsaved && state.grid ? draft.writeDraft(state.grid, state.levelName) : draft.dropDraft();
    done
      .catch((error) => {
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
      })
      .then(() => {
        draftWriting = false;
        if (draftAgain) {
          draftAgain = false;
          writeDraft();
        }
      });
  }

  function dropDraft() {
    if (draftTimer) clearTimeout(draftTimer);
    draftTimer = null;
    if (keepingReplaced) return; // the draft stays until that level is in the folder
    if (draftWriting) draftAgain = true;
    else draft.dropDraft().catch((error) => console.warn('brickyard: the draft could not be dropped:', error));
  }

  /** @param {string} name */
  function markRecovered(name) {
    const state = store.get();
    store.update({
      recovered: state.recovered.includes(name) ? state.recovered : [...state.recovered, name],
      highlight: name,
    });
  }

  // The drafts tabs left at their end (closed, reloaded, killed, crashed), each kept as
  // the lowest free recovered-N.lvl of the folder, unless a file holds that level already;
  // a draft goes once its level is in the folder.
  /** @param {Folder} target */
  async function keepLeftDrafts(target) {
    let drafts;
    try {
      drafts = await draft.leftBehind();
    } catch (error) {
      console.warn('brickyard: the drafts of unsaved levels could not be read:', error);
      return;
    }
    for (const left of drafts) {
      let kept;
      try {
        kept = await target.keepNumbered(left.grid);
      } catch (error) {
        say(
          context,
          'The level left unsaved when the page last closed could not be kept in the folder (' +
            disk.describe(error) +
            '); it stays in this browser until the next start.',
        );
        return;
      }
      await draft.dropDrafts([left]).catch((error) => console.warn('brickyard: a kept draft stays:', error));
      if (kept.outcome === 'there') {
        say(
          context,
          'The level left unsaved when the page last closed is the same as ' + kept.name + ': it was not kept again.',
        );
      } else {
        markRecovered(kept.name);
        say(context, 'The level left unsaved when the page last closed is kept as ' + kept.name + '.');
      }
    }
  }

  /**
   * A level the page keeps itself (the program would not: a load replaced it, or its file
   * changed since): as recovered-N.lvl, said with what first.
   * @param {Uint8Array} grid
   * @param {string} what
   */
  async function keepAside(grid, what) {
    const target = bridge.currentFolder();
    if (!target) return;
    try {
      const kept = await target.keepNumbered(grid);
      if (kept.outcome === 'there') {
        say(context, sentence(what + ' is the same as ' + kept.name + ': it was not kept again'));
      } else {
        markRecovered(kept.name);
        say(context, sentence(what + ' is kept as ' + kept.name));
      }
    } catch (error) {
      say(
        context,
        sentence(
          what +
            ' could not be kept in the folder (' +
            disk.describe(error) +
            '); its draft stays in this browser until the next start',
        ),
      );
      throw error;
    }
  }

  // The level on screen when the program keeps nothing of it, though the file it was
  // saved as no longer holds it.
  async function keepChangedOnDisk() {
    const state = store.get();
    if (!changedOnDisk || !state.grid) return;
    const name = changedOnDisk.name;
    await keepAside(
      state.grid,
      'the level saved as ' + name + ' (' + (changedOnDisk.gone ? 'deleted' : 'changed') + ' on disk since)',
    );
    changedOnDisk = null;
  }

  /**
   * What the program said, with what the page knows beside it: whether the file last saved
   * or loaded still holds that level.
   * @param {EditorStatus} now
   */
  function showStatus(now) {
    let text = now.text;
    if (changedOnDisk && text.startsWith(now.levelName)) {
      text =
        now.levelName +
        ' (' +
        (changedOnDisk.gone ? 'deleted' : 'changed') +
        ' on disk, unsaved)' +
        text.slice(now.levelName.length).replace(/^ \(unsaved\)/, '');
    }
    store.update({
      unsaved: now.unsaved || changedOnDisk !== null,
      levelName: now.levelName,
      cursor: now.cursor,
      brush: now.brush,
      brickName: now.brickName,
      firstColumn: now.firstColumn,
      typed: now.typed,
      lastMessage: now.message,
      statusText: text,
      grid: now.grid,
    });
  }

  /**
   * Files another tab changed (or the disk, read again): the file last saved or loaded
   * among them no longer holding that level makes the level on screen unsaved.
   * @param {string[]} names
   */
  function filesChanged(names) {
    const target = bridge.currentFolder();
    if (!saved || !target || !names.includes(saved.name) || changedOnDisk) return;
    const now = target.exists(saved.name) ? target.read(saved.name) : null;
    if (now && sameBytes(now, saved.bytes)) return;
    changedOnDisk = {name: saved.name, gone: now === null};
    say(
      context,
      saved.name +
        (now ? ' changed on disk' : ' was deleted') +
        ' (another tab or program): the level ' +
        'on the screen counts as unsaved, and is kept as recovered-N.lvl unless you save it.',
    );
    if (lastStatus) showStatus(lastStatus);
    if (!draftTimer) draftTimer = setTimeout(writeDraft, DRAFT_DELAY_MS);
  }

  /**
   * Each status of the program: the journal follows it, a load over an unsaved level keeps
   * that level first.
   * @param {EditorStatus} now
   */
  function statusChanged(now) {
    const before = store.get();
    const target = bridge.currentFolder();
    const promptClosed = promptMode !== 0 && now.promptMode === 0;
    const replaced =
      promptMode === 2 &&
      promptClosed &&
      before.unsaved &&
      before.grid &&
      !now.unsaved &&
      !sameBytes(before.grid, now.grid)
        ? before.grid
        : null;
    promptMode = now.promptMode;
    // A save or a load: that file holds the level now.
    if (
      changedOnDisk &&
      promptClosed &&
      target &&
      target.exists(now.levelName) &&
      sameBytes(target.read(now.levelName), now.grid)
    ) {
      changedOnDisk = null;
    }
    if (!now.unsaved && now.levelName !== '') saved = {name: now.levelName, bytes: now.grid};
    else if (now.levelName === '') saved = null;
    lastStatus = now;
    showStatus(now);
    if (replaced) {
      const kept = keepAside(replaced, 'the level the load of ' + now.levelName + ' replaced').catch(() => {});
      keepingReplaced = kept;
      kept.then(() => {
        keepingReplaced = null;
        if (!draftTimer) draftTimer = setTimeout(writeDraft, 0);
      });
      return;
    }
    if (!store.get().unsaved) dropDraft();
    else if (!draftTimer) draftTimer = setTimeout(writeDraft, DRAFT_DELAY_MS);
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
   * @param {{carry?: Map<string, Uint8Array> | null, unstored?: string[], readError?: string | null,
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
    // Drafts left behind (by tabs gone, or set aside by a run that could not keep its level)
    // are kept at every start.
    const recoverDraft = true;
    promptMode = 0;
    saved = null;
    changedOnDisk = null;
    lastStatus = null;
    bridge.startRun(
      {
        carry: how.carry || null,
        unstored: how.unstored || [],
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
          if (recoverDraft && target) keepLeftDrafts(target);
          focusEditor(context);
        },
        aborted(what) {
          store.update({running: false, abort: what});
        },
        levelSaved,
        statusChanged,
        filesChanged,
        levelKept(kept) {
          if (kept.outcome === 'nothing') return;
          if (kept.outcome === 'failed') {
            // Not kept: its draft is set aside for the next start (the next run's, too) to keep.
            const grid = store.get().grid;
            if (draftTimer) clearTimeout(draftTimer);
            draftTimer = null;
            if (grid) draft.setAside(grid, store.get().levelName).catch((error) => console.warn('brickyard:', error));
            say(context, sentence(kept.text));
            return;
          }
          changedOnDisk = null;
          dropDraft();
          if (kept.outcome === 'written') {
            const target = bridge.currentFolder();
            // A disk folder gets the file too; the stored folder stores it with the rest.
            if (target && target.disk) {
              const where = target.disk.name;
              pendingKeep = target.write(kept.name, target.read(kept.name)).then(
                () => {},
                (error) => {
                  say(
                    context,
                    'The unsaved level could not be written to the folder ' +
                      where +
                      ' (' +
                      disk.describe(error) +
                      '): use "Download all" to keep it.',
                  );
                },
              );
            }
            markRecovered(kept.name);
          }
          say(context, sentence(kept.text));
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
          keepChangedOnDisk()
            .catch(() => {})
            .then(() => {
              if (target) target.store(() => store.update({restartable: true}));
            });
        },
        folderChanged: () => folderChanged(),
      },
      context.screen,
      context.screen.canvas,
    );
  }

  /** Before a run is dropped: its unsaved level kept (on the disk too, for a disk folder). */
  async function keepLevel() {
    await bridge.keepLevel();
    await keepChangedOnDisk().catch(() => {});
    const done = pendingKeep || Promise.resolve();
    pendingKeep = null;
    return done;
  }

  /**
   * Drops the run on the screen (as Esc drops an unsaved level) for a new one.
   * @param {Parameters<typeof start>[0]} how
   */
  function replaceRun(how) {
    (bridge.isRunning() ? keepLevel() : Promise.resolve()).then(() => start(how));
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
      else replaceRun({carry: current.files(), unstored: current.unstored(), readError: current.status.readError});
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
      if (!state.running || !state.unsaved || !state.grid) return false;
      draft.writeLeaving(state.grid, state.levelName);
      return true;
    },
  };
}
