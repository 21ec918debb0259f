// @ts-check
// What the designer does to the folder's files: adding them (chooser or drop: bitmaps,
// Bricks.lst, levels, PNG pictures, .zip archives), downloading one or all, deleting one,
// the shipped samples back, an empty library, new bricks appended to Bricks.lst.
//
// A batch of added files goes in whole or not at all: a file that cannot be read, a
// picture that is no brick, an archive that is corrupt or over the limits, a clash of
// names or a declined replacement leaves the folder as it was, and the message line says
// which file and why.
import {unzip, zip} from '../archive.js';
import * as bridge from '../bridge.js';
import * as disk from '../disk.js';
import {LEVEL_BYTES, LIST, isBrickName} from '../panel.js';
import {errorText, quoted, sameBytes} from '../util.js';
import {focusEditor, say} from './say.js';

/**
 * @typedef {import('../types.js').Context} Context
 * @typedef {import('../view/folder.js').Picked} Picked
 * @typedef {{name: string, bytes: Uint8Array, from: string}} Incoming
 * @typedef {Error & {refusal?: boolean, written?: string[]}} Refusal
 */

// Against hostile archives.
const MAX_ENTRIES = 1000;
const MAX_FILE_BYTES = 4 * 1024 * 1024;
const MAX_TOTAL_BYTES = 64 * 1024 * 1024;

const RESTART_NOTE = 'The editor reads the brick library when it starts: restart it to use the change.';

/**
 * @param {string} why
 * @returns {Refusal}
 */
function refused(why) {
  /** @type {Refusal} */
  const error = new Error(why);
  error.refusal = true;
  return error;
}

/**
 * The last component of a path from a folder drop or an archive: the folder is flat.
 * @param {string} path
 */
function baseName(path) {
  const parts = path.split('/');
  return parts[parts.length - 1];
}

/** @param {{name: string, file: {arrayBuffer(): Promise<ArrayBuffer>}}} item */
async function readPicked(item) {
  try {
    return new Uint8Array(await item.file.arrayBuffer());
  } catch (error) {
    const why = /** @type {any} */ (error);
    throw refused(item.name + ' could not be read (' + (why.message || why.name || why) + ')');
  }
}

/**
 * An archive's files, within the limits, or a refusal of the whole archive.
 * @param {string} name
 * @param {Uint8Array} bytes
 * @returns {Incoming[]}
 */
function unpack(name, bytes) {
  let entries = 0;
  let total = 0;
  /** @type {Map<string, number>} */
  const declared = new Map();
  let files;
  try {
    files = unzip(bytes, (entry) => {
      if (++entries > MAX_ENTRIES) throw refused(name + ' holds more than ' + MAX_ENTRIES + ' entries');
      if (/\/$/.test(entry.name)) return false; // a folder
      if (entry.originalSize > MAX_FILE_BYTES) throw refused(name + ': ' + entry.name + ' would be larger than 4 MiB');
      total += entry.originalSize;
      if (total > MAX_TOTAL_BYTES) throw refused(name + ' would expand to more than 64 MiB');
      declared.set(entry.name, entry.originalSize);
      return true;
    });
  } catch (error) {
    if (/** @type {Refusal} */ (error).refusal) throw error;
    throw refused(name + ' is not a readable .zip archive (' + errorText(error) + ')');
  }
  return files.map((entry) => {
    if (entry.bytes.length !== declared.get(entry.path)) {
      throw refused(name + ' is damaged: ' + entry.path + ' is not the size its entry gives');
    }
    return {name: baseName(entry.path), bytes: entry.bytes, from: name + ': ' + entry.path};
  });
}

/**
 * Every file of a batch as it will go into the folder.
 * @param {Picked[]} picked
 * @returns {Promise<Incoming[]>}
 */
async function expand(picked) {
  const lists = await Promise.all(
    picked.map(async (item) => {
      const bytes = await readPicked(item);
      const name = baseName(item.name);
      if (/\.zip$/i.test(name)) return unpack(name, bytes);
      if (/\.png$/i.test(name)) {
        const result = await bridge.brickFromPng(bytes);
        if ('refused' in result) throw refused(name + ' is no brick picture: ' + result.refused);
        return [{name: name.replace(/\.png$/i, '.bmp'), bytes: result.bytes, from: name}];
      }
      return [{name, bytes, from: name}];
    }),
  );
  return lists.flat();
}

/** @param {Incoming[]} files */
function checkNames(files) {
  /** @type {Map<string, string>} */
  const seen = new Map();
  for (const file of files) {
    if (file.name === '' || file.name === '.' || file.name === '..') {
      throw refused('"' + file.from + '" has no name a file in the folder can have');
    }
    const before = seen.get(file.name);
    if (before !== undefined) throw refused(before + ' and ' + file.from + ' would both be ' + file.name);
    seen.set(file.name, file.from);
  }
}

/**
 * Files whose names the editor's prompt cannot take (30 characters of ! to ~).
 * @param {Incoming[]} files
 */
function untypable(files) {
  return files
    .filter((file) => file.bytes.length === LEVEL_BYTES && !/^[\x21-\x7e]{1,30}$/.test(file.name))
    .map((file) => file.name);
}

/** @param {Context} context */
export function fileActions(context) {
  const {store, dialogs} = context;
  /** @type {() => void} */
  let restartEditor = () => {};
  const restartButton = {label: 'Restart the editor', run: () => restartEditor()};
  const listed = () => (store.get().check ? /** @type {any} */ (store.get().check).names : []);

  /**
   * Writes a batch (after one question for all the files it replaces) and says what
   * changed. False when the replacement was declined: nothing is written then. Resolves
   * once every file is written; a disk that refuses one stops the batch there, with a
   * refusal naming the file (the files before it are in the folder).
   * @param {bridge.Folder} target
   * @param {Incoming[]} files
   * @param {(what: string, names: string[]) => string} question
   */
  async function put(target, files, question) {
    const replaced = files
      .filter((file) => target.exists(file.name) && !sameBytes(target.read(file.name), file.bytes))
      .map((file) => file.name);
    if (
      replaced.length > 0 &&
      !dialogs.confirm(question(replaced.length === 1 ? replaced[0] : replaced.length + ' files', replaced))
    ) {
      return null;
    }
    const before = listed();
    let libraryChanged = false;
    /** @type {string[]} */
    const written = [];
    for (const file of files) {
      const had = target.exists(file.name) ? target.read(file.name) : null;
      if (had && sameBytes(had, file.bytes)) continue;
      if (file.name === LIST || before.includes(file.name)) libraryChanged = true;
      try {
        await target.write(file.name, file.bytes);
      } catch (error) {
        const failure = refused(
          file.name +
            ' could not be written to the folder (' +
            disk.describe(error) +
            ')' +
            (written.length > 0 ? '; ' + quoted(written) + ' went in before it' : ''),
        );
        failure.written = written;
        throw failure;
      }
      written.push(file.name);
    }
    return {libraryChanged, replaced};
  }

  /**
   * Names added at the end of Bricks.lst, in the order given: the codes of the bricks
   * already listed stay as they are.
   * @param {string[]} names
   */
  function appendToList(names) {
    const target = bridge.currentFolder();
    if (!target) return;
    const had = target.exists(LIST) ? target.read(LIST) : new Uint8Array(0);
    let text = new TextDecoder('latin1').decode(had);
    const known = listed();
    const add = names.filter((name) => !known.includes(name));
    if (text !== '' && !/\n$/.test(text)) text += '\r\n';
    text += add.map((name) => name + '\r\n').join('');
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    target.write(LIST, bytes).then(
      () => {
        say(
          context,
          'Bricks.lst now ends with ' +
            quoted(add) +
            ' (codes ' +
            (known.length + 1) +
            ' to ' +
            (known.length + add.length) +
            '). ' +
            RESTART_NOTE,
          restartButton,
        );
        focusEditor(context);
      },
      (error) => say(context, 'Bricks.lst could not be written: ' + disk.describe(error) + '.'),
    );
  }

  /** @param {Picked[]} picked */
  async function addPicked(picked) {
    const target = bridge.currentFolder();
    if (!target || picked.length === 0) return;
    say(context, 'Adding ' + quoted(picked.map((item) => baseName(item.name))) + '…');
    try {
      const files = await expand(picked);
      checkNames(files);
      const done = await put(target, files, (what, names) =>
        names.length === 1
          ? 'Replace ' + names[0] + ' in the folder with the added file?'
          : 'Replace ' + names.length + ' files in the folder (' + quoted(names) + ') with the added ones?',
      );
      if (!done) {
        say(context, 'Nothing was added: the files of the same names in the folder stay as they were.');
        return;
      }
      const shown = files.map((file) =>
        /\.png$/i.test(file.from) ? file.name + ' (from ' + file.from + ')' : file.name,
      );
      let text = files.length === 0 ? 'The archive holds no files: nothing was added.' : 'Added ' + quoted(shown) + '.';
      const cannotType = untypable(files);
      if (cannotType.length > 0) {
        text +=
          " The editor's prompt takes names of up to 30 characters without spaces or " +
          'letters beyond ASCII: rename ' +
          quoted(cannotType) +
          ' to load it there.';
      }
      // A change to the list, or to a brick it names.
      if (done.libraryChanged) text += ' ' + RESTART_NOTE;
      const known = listed();
      const newBricks = files
        .filter(
          (file) =>
            /\.bmp$/i.test(file.name) && !known.includes(file.name) && !files.some((other) => other.name === LIST),
        )
        .map((file) => file.name);
      const buttons = done.libraryChanged ? [restartButton] : [];
      if (newBricks.length > 0) {
        text += ' Bricks.lst does not name ' + quoted(newBricks) + ' yet.';
        buttons.push({
          label: 'Add ' + (newBricks.length === 1 ? 'it' : 'them') + ' to Bricks.lst',
          run: () => appendToList(newBricks),
        });
      }
      say(context, text, buttons);
    } catch (error) {
      const failure = /** @type {Refusal} */ (error);
      if (!failure.refusal) console.error(error);
      say(
        context,
        (failure.written && failure.written.length > 0 ? 'Not everything was added: ' : 'Nothing was added: ') +
          failure.message +
          '.',
      );
    }
  }

  return {
    /** @param {() => void} restart */
    onRestart(restart) {
      restartEditor = restart;
    },
    /** @param {Promise<Picked[]>} picked */
    addFiles(picked) {
      picked
        .then(addPicked, (error) => say(context, 'Nothing was added: ' + errorText(error) + '.'))
        .then(() => focusEditor(context));
    },
    /** @param {string} name */
    downloadFile(name) {
      const target = bridge.currentFolder();
      if (target && target.exists(name)) dialogs.download(name, target.read(name));
      focusEditor(context);
    },
    /** @param {string} name */
    deleteFile(name) {
      const target = bridge.currentFolder();
      if (!target || !target.exists(name)) return;
      if (
        !dialogs.confirm('Delete ' + name + ' from the folder? It cannot be brought back unless you downloaded it.')
      ) {
        focusEditor(context);
        return;
      }
      const libraryFile = name === LIST || listed().includes(name);
      target.remove(name).then(
        () => {
          say(
            context,
            'Deleted ' + name + '.' + (libraryFile ? ' ' + RESTART_NOTE : ''),
            libraryFile ? restartButton : null,
          );
        },
        (error) => say(context, name + ' was not deleted: ' + disk.describe(error) + '.'),
      );
      focusEditor(context);
    },
    downloadAll() {
      const target = bridge.currentFolder();
      if (!target) return;
      const files = target.files();
      dialogs.download('brickyard-folder.zip', zip(files), 'application/zip');
      say(
        context,
        'The folder (' +
          files.size +
          ' files) is in brickyard-folder.zip; ' +
          'add that archive here to bring every file back.',
      );
      focusEditor(context);
    },
    restoreSamples() {
      const target = bridge.currentFolder();
      if (!target) return;
      const files = [...target.samples()].map(([name, bytes]) => ({name, bytes, from: name}));
      if (files.length === 0) {
        say(context, 'This page was built with no sample files.');
        return;
      }
      put(target, files, (what) => 'Put the shipped sample back in place of ' + what + ' that differ from it?').then(
        (done) => {
          if (!done) say(context, 'The samples were not restored: the folder stays as it was.');
          else say(context, 'The ' + files.length + ' sample files are in the folder. ' + RESTART_NOTE, restartButton);
        },
        (error) => say(context, 'The samples were not all restored: ' + errorText(error) + '.'),
      );
      focusEditor(context);
    },
    // An empty library: Bricks.lst empty and every brick file gone; levels and other files
    // stay. The message line asks, and offers Download all first.
    emptyLibrary() {
      const target = bridge.currentFolder();
      if (!target) return;
      const known = listed();
      const bricks = target
        .list()
        .filter((file) => isBrickName(file.name, known))
        .map((file) => file.name);
      const self = this;
      say(
        context,
        'Start an empty library? Bricks.lst is emptied and ' +
          bricks.length +
          ' brick ' +
          (bricks.length === 1 ? 'file is' : 'files are') +
          ' deleted; levels and other files stay.',
        [
          {label: 'Download all first', run: () => self.downloadAll()},
          {
            label: 'Empty the library',
            run() {
              (async () => {
                for (const name of bricks) await target.remove(name);
                await target.write(LIST, new Uint8Array(0));
              })().then(
                () => {
                  say(
                    context,
                    'The library is empty: add bricks, then add them to Bricks.lst. ' + RESTART_NOTE,
                    restartButton,
                  );
                  focusEditor(context);
                },
                (error) => say(context, 'The library was not emptied: ' + disk.describe(error) + '.'),
              );
            },
          },
          {
            label: 'Cancel',
            run: () => {
              say(context, 'The library stays as it is.');
              focusEditor(context);
            },
          },
        ],
      );
    },
  };
}
