// @ts-check
// The folder as the panel knows it, after every change: its files in the state, then the
// level tool's check on a copy of it (the report as people read it and as
// brickyard-level check --json gives it, the names Bricks.lst holds by the list reader's
// own reading, and the pictures of the library and the levels, in one run for them all).
import * as bridge from '../bridge.js';
import {errorText, plural} from '../util.js';

/**
 * @typedef {import('../types.js').Context} Context
 * @typedef {import('../types.js').CheckResult} CheckResult
 * @typedef {import('../types.js').Report} Report
 * @typedef {import('../types.js').Finding} Finding
 * @typedef {import('../types.js').FileFacts} FileFacts
 */

/**
 * The check's report in one line and its problems in plain words, each naming the file.
 * Problems are the check's defects, counted as brickyard-level check and the desktop
 * window count them; its warnings follow as notes.
 * @param {Report | null} report
 * @returns {{line: string, problems: string[]}}
 */
export function summarize(report) {
  if (!report) return {line: 'The library check did not run.', problems: []};
  if (report.status === 2) {
    return {
      line: /no Bricks\.lst/.test(report.error || '')
        ? 'No Bricks.lst in the folder: the editor starts with no bricks.'
        : 'The library could not be checked: ' + report.error + '.',
      problems: [],
    };
  }
  /** @param {Finding} finding */
  const said = (finding) =>
    (finding.code !== null ? finding.names[0] + ' (code ' + finding.code + ')' : 'Bricks.lst, line ' + finding.line) +
    ': ' +
    finding.message +
    '.';
  const defects = report.defects || [];
  const problems = defects.map(said).concat((report.warnings || []).map((warning) => 'Note: ' + said(warning)));
  const counts = report.counts;
  let line =
    plural(counts.loaded, 'brick', 'bricks') +
    ', ' +
    report.palette.claimed +
    ' of ' +
    report.palette.entries +
    ' colours' +
    (counts.missing === 0 ? ', nothing missing' : ', ' + counts.missing + ' missing');
  if (defects.length > 0) line += ', ' + plural(defects.length, 'problem', 'problems');
  return {line, problems};
}

/**
 * The check on a copy of the folder.
 * @param {Map<string, Uint8Array>} files
 * @returns {Promise<CheckResult>}
 */
async function runCheck(files) {
  const order = [...files.keys()];
  // Pictures that could not be drawn leave the rows without them, not the report.
  const drawing = bridge.runTool(files, ['pictures', ...order], ['/pictures/']).catch((error) => {
    console.warn("The panel's pictures were not drawn: " + error.message);
    return {status: 2, text: '', read: () => null};
  });
  const [text, json, drawn] = await Promise.all([
    bridge.runTool(files, [], ['/names']),
    bridge.runTool(files, ['json']),
    drawing,
  ]);
  const listed = text.read('/names');
  const names = listed
    ? new TextDecoder()
        .decode(listed)
        .split('\n')
        .filter((name) => name !== '')
    : [];
  /** @type {Report | null} */
  let report;
  try {
    report = JSON.parse(json.text);
  } catch {
    report = null;
  }
  const heights = drawn.read('/pictures/bricks.txt');
  const pixels = drawn.read('/pictures/bricks.rgb');
  const brickRows =
    heights && pixels
      ? new TextDecoder()
          .decode(heights)
          .split('\n')
          .filter((line) => line !== '')
          .map(Number)
      : [];
  /** @type {Map<string, FileFacts>} */
  const facts = new Map();
  const described = drawn.read('/pictures/files.txt');
  const lines = described ? new TextDecoder().decode(described).split('\n') : [];
  order.forEach((name, k) => {
    const [kind, flaw] = (lines[k] || '').split(' ');
    const bytes = files.get(name);
    if (!bytes || !kind) return;
    facts.set(name, {
      bytes,
      kind: /** @type {FileFacts['kind']} */ (kind),
      flaw: flaw === 'short' || flaw === 'unreadable' ? flaw : null,
      png: drawn.read('/pictures/' + k + '.png'),
      pixels: drawn.read('/pictures/file-' + k + '.rgb'),
    });
  });
  return {
    text: text.text,
    json: report,
    names,
    brickRows,
    brickPixels: pixels,
    files: facts,
    problems: summarize(report).problems,
    error: null,
  };
}

/** @param {Context} context */
export function checkActions(context) {
  const {store} = context;
  let checking = false;
  let checkAgain = false;

  function listFiles() {
    const folder = bridge.currentFolder();
    if (!folder) return;
    const files = [...folder.files()]
      .sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0))
      .map(([name, bytes]) => ({name, size: bytes.length, bytes}));
    store.update({files});
  }

  async function refreshReport() {
    const folder = bridge.currentFolder();
    if (!folder) return;
    if (checking) {
      checkAgain = true;
      return;
    }
    checking = true;
    checkAgain = false;
    /** @type {CheckResult} */
    let check;
    try {
      check = await runCheck(folder.files());
    } catch (error) {
      check = {
        text: '',
        json: null,
        names: [],
        brickRows: [],
        brickPixels: null,
        files: new Map(),
        problems: [],
        error: errorText(error),
      };
    }
    checking = false;
    const summary = summarize(check.error === null ? check.json : null);
    store.update({
      check,
      checkSummary: summary.line,
      libraryReport: check.text,
      ...(checkAgain ? {} : {reportedChanges: store.get().folderChanges}),
    });
    if (checkAgain) refreshReport();
  }

  return {
    /** After every change to the folder, by the editor or the page, once a burst. */
    folderChanged() {
      store.update({folderChanges: store.get().folderChanges + 1});
      listFiles();
      refreshReport();
    },
  };
}
