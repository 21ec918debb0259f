// @ts-check
// The folder panel: where the work lives and the buttons that change it, then every file
// of the editor's folder in sections (panel.js says which and what each is), with
// Download and Delete for each; and adding files by the chooser or by a drop anywhere on
// the page.
import {panelSections} from '../panel.js';
import {byteSize, sameBytes} from '../util.js';
import {byId, el} from './dom.js';
import {editorBrick, fileBrick, levelPicture} from './pictures.js';

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 * @typedef {import('../panel.js').Row} Row
 * @typedef {{name: string, file: File}} Picked
 * @typedef {{
 *   addFiles(picked: Promise<Picked[]>): void, downloadFile(name: string): void,
 *   deleteFile(name: string): void, renameFile(name: string): void, downloadAll(): void,
 *   emptyLibrary(): void,
 *   restoreSamples(): void, restart(): void, openFolder(): void, useStored(): void,
 *   refreshFolder(): void,
 * }} FolderActions
 */

/**
 * @param {State} state
 * @param {Row} row
 */
function picture(state, row) {
  const shown = row.picture;
  if (!shown || !state.check) return null;
  if (shown.kind === 'editor') return editorBrick(state.check, shown.code);
  if (!row.file) return null;
  if (shown.kind === 'level') return levelPicture(state.check, row.file);
  const facts = state.check.files.get(row.name);
  return facts && sameBytes(facts.bytes, row.file.bytes) ? fileBrick(facts) : null;
}

/**
 * One row of the panel: a file of the folder (data-name, with Download and Delete), or a
 * name Bricks.lst holds that no file answers (data-missing).
 * @param {State} state
 * @param {Row} row
 */
function rowNode(state, row) {
  const node = el('div', {className: 'row'});
  if (row.file || row.leftAlone) {
    node.dataset.name = row.name;
    node.dataset.kind = row.kind;
    if (row.recovered) node.classList.add('recovered');
  } else {
    node.dataset.missing = row.name;
    node.classList.add('missing');
  }
  if (row.mark) node.classList.add(row.mark);
  if (row.code) node.dataset.code = String(row.code);
  const pictured = el('span', {className: 'picture'}, [picture(state, row)]);
  if (!pictured.firstChild && row.mark === 'unfit') {
    pictured.className += ' unloaded';
    pictured.textContent = 'no room';
  }
  node.appendChild(pictured);
  node.appendChild(el('span', {className: 'name', text: (row.code ? row.code + '  ' : '') + row.name}));
  const what = el('span', {className: 'what', text: row.what + (row.file ? ' · ' + byteSize(row.file.size) : '')});
  for (const problem of row.problems) what.appendChild(el('span', {className: 'problem', text: problem}));
  node.appendChild(what);
  if (row.file) {
    const actions = el('span', {className: 'actions'});
    for (const [className, label] of [
      ['download', 'Download'],
      ['rename', 'Rename'],
      ['delete', 'Delete'],
    ]) {
      const button = el('button', {className, text: label});
      button.type = 'button';
      button.setAttribute('aria-label', label + ' ' + row.name);
      actions.appendChild(button);
    }
    node.appendChild(actions);
  }
  return node;
}

/**
 * The files of a drop: folders walked (their files taken, the folder is flat).
 * @param {any} entry a FileSystemEntry
 * @returns {Promise<Picked[]>}
 */
function entryFiles(entry) {
  if (entry.isFile) {
    return new Promise((resolve, reject) => {
      entry.file(
        (/** @type {File} */ file) => resolve([{name: entry.name, file}]),
        (/** @type {any} */ error) =>
          reject(new Error(entry.name + ' could not be read (' + (error.message || error.name) + ')')),
      );
    });
  }
  if (!entry.isDirectory) return Promise.resolve([]);
  const reader = entry.createReader();
  /** @type {any[]} */
  let all = [];
  return new Promise((resolve, reject) => {
    (function more() {
      reader.readEntries((/** @type {any[]} */ entries) => {
        if (entries.length === 0) {
          Promise.all(all.map(entryFiles)).then((lists) => resolve(lists.flat()), reject);
          return;
        }
        all = all.concat(entries);
        more();
      }, reject);
    })();
  });
}

/**
 * @param {Store} store
 * @param {FolderActions} actions
 */
export function mountFolder(store, actions) {
  const table = byId('folder', HTMLElement);
  const storageLine = byId('storage', HTMLElement);
  const openButton = byId('open-folder', HTMLButtonElement);
  const storedButton = byId('use-stored', HTMLButtonElement);
  const refreshButton = byId('refresh-folder', HTMLButtonElement);
  const diskNote = byId('disk-note', HTMLElement);
  const addInput = byId('add-files', HTMLInputElement);
  const dropZone = byId('drop-zone', HTMLElement);
  const downloadAll = byId('download-all', HTMLButtonElement);

  /** @param {State} state */
  function showWhere(state) {
    let text;
    if (state.where === 'waiting') {
      text =
        'Your work is in the folder ' +
        state.diskName +
        ' on your disk, which the ' +
        'browser lets this page open again only when you say so.';
    } else if (state.where === 'disk') {
      text = 'Your work is in the folder ' + state.diskName + ' on your disk.';
    } else {
      text =
        "Your work is in this browser's storage (" +
        (state.persisted ? 'kept' : 'may be cleared when space runs low') +
        ').';
      if (state.fromFile) {
        text +=
          ' Every page this browser opens from a file shares that storage: ' +
          'use Download all to keep a copy of your work.';
      }
    }
    storageLine.textContent = state.where === null ? '' : text;
    openButton.hidden = !state.diskAvailable;
    openButton.textContent = state.where === 'disk' ? 'Open another folder…' : 'Open a folder…';
    storedButton.hidden = state.where !== 'disk';
    refreshButton.hidden = state.where !== 'disk';
    diskNote.hidden = state.diskAvailable;
    diskNote.textContent = state.diskAvailable
      ? ''
      : 'This browser cannot open a folder on your disk (it lacks the File System ' +
        'Access API, which Chrome and Edge have), so the work stays in its storage.';
  }

  /** @param {State} state */
  function render(state) {
    table.textContent = '';
    for (const section of panelSections(state)) {
      const part = el('section', {className: 'part'}, [el('h3', {text: section.title})]);
      if (section.note) part.appendChild(el('p', {className: 'note', text: section.note}));
      for (const row of section.rows) part.appendChild(rowNode(state, row));
      table.appendChild(part);
    }
    downloadAll.disabled = state.files.length === 0;
  }

  /**
   * @param {State} state
   * @param {State | null} before
   */
  function show(state, before) {
    if (
      !before ||
      state.where !== before.where ||
      state.diskName !== before.diskName ||
      state.persisted !== before.persisted ||
      state.diskAvailable !== before.diskAvailable
    ) {
      showWhere(state);
    }
    if (
      !before ||
      state.files !== before.files ||
      state.check !== before.check ||
      state.recovered !== before.recovered ||
      state.skipped !== before.skipped
    ) {
      render(state);
    }
  }
  store.subscribe(show);
  show(store.get(), null);

  table.addEventListener('click', (event) => {
    const target = /** @type {Element} */ (event.target);
    const button = target.closest('button');
    const row = target.closest('[data-name]');
    if (!button || !(row instanceof HTMLElement) || row.dataset.name === undefined) return;
    if (button.classList.contains('download')) actions.downloadFile(row.dataset.name);
    else if (button.classList.contains('rename')) actions.renameFile(row.dataset.name);
    else if (button.classList.contains('delete')) actions.deleteFile(row.dataset.name);
  });

  addInput.addEventListener('change', () => {
    const picked = Array.from(addInput.files || [], (file) => ({name: file.name, file}));
    addInput.value = '';
    actions.addFiles(Promise.resolve(picked));
  });

  let dragDepth = 0;
  document.addEventListener('dragenter', (event) => {
    if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
    dragDepth++;
    dropZone.hidden = false;
  });
  document.addEventListener('dragleave', () => {
    if (dragDepth > 0 && --dragDepth === 0) dropZone.hidden = true;
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    dropZone.hidden = true;
    const transfer = event.dataTransfer;
    if (!transfer) return;
    /** @type {any[]} */
    const entries = [];
    for (const item of Array.from(transfer.items || [])) {
      const entry = item.kind === 'file' && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry) entries.push(entry);
    }
    const picked =
      entries.length > 0
        ? Promise.all(entries.map(entryFiles)).then((lists) => lists.flat())
        : Promise.resolve(Array.from(transfer.files, (file) => ({name: file.name, file})));
    actions.addFiles(picked);
  });

  downloadAll.addEventListener('click', () => actions.downloadAll());
  byId('new-library', HTMLButtonElement).addEventListener('click', () => actions.emptyLibrary());
  byId('restore-samples', HTMLButtonElement).addEventListener('click', () => actions.restoreSamples());
  byId('restart', HTMLButtonElement).addEventListener('click', () => actions.restart());
  openButton.addEventListener('click', () => actions.openFolder());
  storedButton.addEventListener('click', () => actions.useStored());
  refreshButton.addEventListener('click', () => actions.refreshFolder());
}
