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
import {byteSize, errorText, quoted, sameBytes, shownName} from '../util.js';
import {focusEditor, say} from './say.js';

/**
 * @typedef {import('../types.js').Context} Context
 * @typedef {import('../view/folder.js').Picked} Picked
 * @typedef {{name: string, bytes: Uint8Array, from: string, nameBytes?: Uint8Array}} Incoming
 * @typedef {Error & {refusal?: boolean, written?: string[]}} Refusal
 */

// What one pick or drop may bring, against hostile packs: the files and the archives'
// entries together, and each file by its kind (a level is 640 bytes, a brick a few KB,
// Bricks.lst as long as 255 names of 255 bytes). Checked from the sizes the files and the
// archives' directories give before anything is read or inflated.
const MAX_FILES = 1000;
const MAX_TOTAL_BYTES = 64 * 1024 * 1024;
/** @type {Record<string, [number, string]>} */
const KINDS = Object.assign(Object.create(null), {
  '.lvl': [640, 'a level is 640 bytes'],
  '.bmp': [16 * 1024, 'a brick is at most 16 KiB'],
  '.png': [256 * 1024, 'a brick picture is at most 256 KiB'],
  'Bricks.lst': [64 * 1024, 'Bricks.lst is at most 64 KiB'],
  '.zip': [MAX_TOTAL_BYTES, 'an archive is at most 64 MiB'],
});
/** @type {[number, string]} */
const OTHER = [4 * 1024 * 1024, 'a file is at most 4 MiB'];

/**
 * The limit of a file's kind, by its name, and its words.
 * @param {string} name
 * @returns {[number, string]}
 */
function limitOf(name) {
  if (name === LIST) return KINDS[LIST];
  const dot = name.lastIndexOf('.');
  return (dot > 0 && KINDS[name.slice(dot).toLowerCase()]) || OTHER;
}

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
 * An archive's files, within what is left of the batch's limits, or a refusal of the
 * whole archive (archive.js reads it off the page's thread).
 * @param {string} name
 * @param {Uint8Array} bytes
 * @param {{files: number, bytes: number}} left
 * @returns {Promise<Incoming[]>}
 */
async function unpack(name, bytes, left) {
  /** @type {Record<string, number>} */
  const limits = Object.create(null);
  /** @type {Record<string, string>} */
  const words = Object.create(null);
  for (const kind of Object.keys(KINDS)) [limits[kind], words[kind]] = KINDS[kind];
  const result = await unzip(name, bytes, {
    maxEntries: left.files,
    entriesWords: 'the page takes at most ' + MAX_FILES + ' files at once',
    maxTotal: left.bytes,
    totalWords: '64 MiB with the other files added at once',
    limits,
    words,
    other: OTHER,
  });
  if ('refused' in result) throw refused(result.refused);
  left.files -= result.entries.length;
  for (const entry of result.entries) left.bytes -= entry.bytes.length;
  return result.entries.map((entry) => {
    const cut = entry.pathBytes.lastIndexOf(0x2f); // the folders of the archive go
    return {
      name: baseName(entry.path),
      bytes: entry.bytes,
      from: name + ': ' + entry.path,
      nameBytes: entry.pathBytes.slice(cut + 1),
    };
  });
}

/**
 * The batch's refusals by the sizes the files give, before any is read: each file over
 * the limit of its kind, and the batch over its own.
 * @param {Picked[]} picked
 */
function oversized(picked) {
  /** @type {string[]} */
  const why = [];
  let total = 0;
  for (const item of picked) {
    const size = Number(item.file.size) || 0;
    const [limit, words] = limitOf(baseName(item.name));
    if (size > limit) why.push(baseName(item.name) + ' is ' + byteSize(size) + ': ' + words);
    total += size;
  }
  if (picked.length > MAX_FILES) why.unshift(picked.length + ' files at once: the page takes at most ' + MAX_FILES);
  else if (total > MAX_TOTAL_BYTES)
    why.unshift('the files come to ' + byteSize(total) + ': the page takes at most 64 MiB at once');
  return why;
}

/**
 * Every file of a batch as it will go into the folder, or a refusal of the whole batch
 * that names every file it refuses and why.
 * @param {Picked[]} picked
 * @returns {Promise<Incoming[]>}
 */
async function expand(picked) {
  const over = oversized(picked);
  if (over.length > 0) throw refused(over.join('; '));
  const left = {files: MAX_FILES - picked.length, bytes: MAX_TOTAL_BYTES};
  /** @type {string[]} */
  const why = [];
  /** @type {Incoming[]} */
  const files = [];
  for (const item of picked) {
    const name = baseName(item.name);
    try {
      const bytes = await readPicked(item);
      if (/\.zip$/i.test(name)) {
        left.bytes -= bytes.length;
        left.files += 1; // the archive is not a file of the folder, its entries are
        files.push(...(await unpack(name, bytes, left)));
      } else if (/\.png$/i.test(name)) {
        const result = await bridge.brickFromPng(bytes);
        if ('refused' in result) throw refused(name + ' is no brick picture: ' + result.refused);
        left.bytes -= bytes.length;
        files.push({name: name.replace(/\.png$/i, '.bmp'), bytes: result.bytes, from: name});
      } else {
        left.bytes -= bytes.length;
        files.push({name, bytes, from: name});
      }
    } catch (error) {
      const failure = /** @type {Refusal} */ (error);
      if (!failure.refusal) throw error;
      why.push(failure.message);
    }
  }
  if (why.length > 0) throw refused(why.join('; '));
  return files;
}

/**
 * The batch's names by the one rule for a file's name (bridge.nameRule): each refusal in
 * its words, and names that would be one file with another of the batch or of the folder
 * on a disk that ignores case (the same name as a file of the folder replaces it).
 * @param {Incoming[]} files
 * @param {string[]} existing the folder's names
 * @returns {Promise<string[]>}
 */
async function nameRefusals(files, existing) {
  const encoder = new TextEncoder();
  /** @type {Uint8Array[]} */
  const all = existing.map((name) => encoder.encode(name));
  for (const file of files) all.push(file.nameBytes || encoder.encode(file.name));
  const verdicts = await bridge.nameRule(all);
  /** @type {string[]} */
  const why = [];
  files.forEach((file, k) => {
    const verdict = verdicts[existing.length + k];
    const shown = shownName(file.name);
    if (verdict.keyword !== 'taken') {
      why.push(
        (file.from === file.name ? shown : file.from) +
          ': the folder takes no name ' +
          shown +
          ' (' +
          verdict.text +
          ')',
      );
      return;
    }
    if (verdict.earlier < 0) return;
    const other = verdict.earlier < existing.length ? null : files[verdict.earlier - existing.length];
    const otherName = other ? other.name : existing[verdict.earlier];
    if (otherName === file.name) {
      if (other) why.push(other.from + ' and ' + file.from + ' would both be ' + file.name);
      return; // the same name as a file of the folder: a replacement
    }
    why.push(
      (other ? other.from : otherName + ' (in the folder)') +
        ' and ' +
        file.from +
        ' would be one file on a disk that ignores case',
    );
  });
  return why;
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
      const badNames = await nameRefusals(
        files,
        target.list().map((file) => file.name),
      );
      if (badNames.length > 0) throw refused(badNames.join('; '));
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
    /**
     * A file of the folder under another name the folder takes (the one rule for a file's
     * name, no second name alike but for case); a file of that name is replaced after a
     * question.
     * @param {string} name
     */
    renameFile(name) {
      const target = bridge.currentFolder();
      if (!target || !target.exists(name)) return;
      const wanted = dialogs.ask('Rename ' + name + ' to:', name);
      if (wanted === null || wanted === name) {
        focusEditor(context);
        return;
      }
      const bytes = target.read(name);
      const others = target
        .list()
        .map((file) => file.name)
        .filter((other) => other !== name);
      (async () => {
        const why = await nameRefusals([{name: wanted, bytes, from: wanted}], others);
        if (why.length > 0) throw refused(why.join('; '));
        if (target.exists(wanted) && !dialogs.confirm('Replace ' + wanted + ' in the folder with ' + name + '?')) {
          return false;
        }
        await target.write(wanted, bytes);
        await target.remove(name);
        return true;
      })().then(
        (done) => {
          if (!done) {
            say(context, name + ' keeps its name: ' + wanted + ' stays as it was.');
            return;
          }
          const library = name === LIST || wanted === LIST || listed().includes(name);
          say(
            context,
            name +
              ' is now ' +
              wanted +
              '.' +
              (library ? ' Bricks.lst names bricks by their names: ' + RESTART_NOTE : ''),
            library ? restartButton : null,
          );
        },
        (error) =>
          say(context, name + ' was not renamed: ' + (error.refusal ? error.message : disk.describe(error)) + '.'),
      );
      focusEditor(context);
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
