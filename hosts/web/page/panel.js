// @ts-check
// What the folder panel shows, from the state alone: the library in Bricks.lst's order
// (each brick with its code, missing ones marked), the levels, the bricks the list does
// not name, the rest; and for each file what it is to the editor. The views draw it; the
// test contract's folder list is its rows. No DOM, no I/O.

/**
 * @typedef {import('./types.js').State} State
 * @typedef {import('./types.js').FolderFile} FolderFile
 * @typedef {import('./types.js').Finding} Finding
 * @typedef {import('./types.js').CheckResult} CheckResult
 * @typedef {{kind: 'editor', code: number} | {kind: 'file', name: string} | {kind: 'level', name: string}} Picture
 * @typedef {{
 *   name: string, file: FolderFile | null, kind: string, what: string, problems: string[],
 *   code: number, mark: string, picture: Picture | null, recovered: boolean, leftAlone?: boolean,
 * }} Row
 * @typedef {{id: string, title: string, note: string, rows: Row[]}} Section
 */

export const LEVEL_BYTES = 640;
export const LIST = 'Bricks.lst';

/**
 * Whether the editor would take a file of this name as a brick.
 * @param {string} name
 * @param {string[]} listed
 */
export function isBrickName(name, listed) {
  return /\.bmp$/i.test(name) || listed.includes(name);
}

/**
 * {kind, what} of a file: kind for the test contract, what for people, as the check
 * found it (check_main.cpp: the loader takes a brick as tall when its height's low byte
 * is not 16). A file the check has not seen yet is taken by its name until it has.
 * @param {FolderFile} file
 * @param {CheckResult | null} check
 * @returns {{kind: string, what: string}}
 */
export function describeFile(file, check) {
  const facts = check ? check.files.get(file.name) : undefined;
  const listed = check ? check.names : [];
  const kind = facts
    ? facts.kind
    : file.name === LIST
      ? 'list'
      : file.size === LEVEL_BYTES
        ? 'level'
        : isBrickName(file.name, listed)
          ? 'brick'
          : 'other';
  if (kind === 'list') return {kind, what: 'the brick list'};
  if (kind === 'level') return {kind, what: 'a level'};
  if (kind === 'other') return {kind, what: 'not used by the editor'};
  let what = kind === 'tall' ? 'a tall brick (32\u00a0×\u00a032)' : 'a normal brick (32\u00a0×\u00a016)';
  if (facts && facts.flaw === 'unreadable') what += ': not a 32-wide 24-bit BMP';
  else if (facts && facts.flaw === 'short') what += ': shorter than the loader reads';
  return {kind, what};
}

/**
 * The folder in sections, as the panel shows it.
 * @param {State} state
 * @returns {Section[]}
 */
export function panelSections(state) {
  const check = state.check;
  const listed = check ? check.names : [];
  const json = check && check.json && check.json.status !== 2 ? check.json : null;
  /** @type {Map<string, FolderFile>} */
  const byName = new Map(state.files.map((file) => [file.name, file]));
  /** @type {Set<string>} */
  const shown = new Set();
  const recovered = new Set(state.recovered);

  /**
   * @param {FolderFile} file
   * @param {Partial<Row>} facts
   * @returns {Row}
   */
  function fileRow(file, facts) {
    shown.add(file.name);
    return {
      name: file.name,
      file,
      ...describeFile(file, check),
      problems: [],
      code: 0,
      mark: '',
      picture: null,
      recovered: recovered.has(file.name),
      ...facts,
    };
  }

  /** @param {number} code */
  function findings(code) {
    /** @param {Finding[] | undefined} list */
    const about = (list) => (list || []).filter((finding) => finding.code === code);
    return json ? {defects: about(json.defects), warnings: about(json.warnings)} : {defects: [], warnings: []};
  }

  /** @type {Row[]} */
  const library = [];
  const list = byName.get(LIST);
  if (list) library.push(fileRow(list, {}));
  const loaded = check ? check.brickRows.length : 0;
  listed.forEach((name, i) => {
    const code = i + 1;
    const file = byName.get(name);
    if (file && shown.has(name)) return;
    const said = findings(code);
    const unfit = said.defects.some((finding) => finding.kind === 'no-room');
    let mark = unfit ? 'unfit' : '';
    if (!file) mark = 'missing';
    else if (!unfit && said.defects.length > 0) mark = 'otherwise';
    /** @type {Partial<Row>} */
    const facts = {
      code,
      mark,
      problems: said.defects
        .concat(said.warnings)
        .filter((finding) => finding.kind !== 'missing')
        .map((finding) => finding.message),
      picture: !unfit && code <= loaded ? {kind: 'editor', code} : null,
    };
    if (file) {
      library.push(fileRow(file, facts));
    } else {
      library.push({
        name,
        file: null,
        kind: 'missing',
        what: 'missing: no file of this name in the folder; the editor shows a blank brick',
        problems: [],
        recovered: false,
        code: 0,
        mark: 'missing',
        picture: null,
        ...facts,
      });
    }
  });

  /** @type {Section[]} */
  const sections = [
    {
      id: 'library',
      title: 'The library',
      note:
        listed.length > 0
          ? "The bricks in Bricks.lst order: a brick's code is its place in the list."
          : 'No Bricks.lst names any brick: the editor starts with the eraser only.',
      rows: library,
    },
  ];

  const levels = state.files
    .filter((file) => !shown.has(file.name) && file.size === LEVEL_BYTES)
    .map((file) => fileRow(file, {mark: 'level', picture: {kind: 'level', name: file.name}}));
  if (levels.length > 0) {
    sections.push({
      id: 'levels',
      title: 'Levels',
      note: 'Shift+F2 loads a level by its name. Each is pictured as brickyard-level render draws it with this library.',
      rows: levels,
    });
  }
  const unlisted = state.files
    .filter((file) => {
      if (shown.has(file.name)) return false;
      const kind = describeFile(file, check).kind;
      return kind === 'brick' || kind === 'tall';
    })
    .map((file) => fileRow(file, {picture: {kind: 'file', name: file.name}}));
  if (unlisted.length > 0) {
    sections.push({
      id: 'unlisted',
      title: 'Bricks not in Bricks.lst (' + unlisted.length + ')',
      note: "The editor does not load these until Bricks.lst names them: each is pictured from its file's own pixels.",
      rows: unlisted,
    });
  }
  const others = state.files
    .filter((file) => !shown.has(file.name))
    .map((file) => fileRow(file, {kind: 'other', what: 'not used by the editor'}));
  // What a disk folder holds that the editor cannot: shown, left alone on the disk.
  for (const entry of state.skipped) {
    others.push({
      name: entry.name,
      file: null,
      kind: 'left-alone',
      what: entry.why,
      problems: [],
      code: 0,
      mark: '',
      picture: null,
      recovered: false,
      leftAlone: true,
    });
  }
  if (others.length > 0)
    sections.push({id: 'others', title: 'Other files', note: 'Not used by the editor.', rows: others});
  return sections;
}

/**
 * The test contract's list of the panel's files: {name, size, kind} in the panel's order.
 * @param {Section[]} sections
 */
export function panelFiles(sections) {
  /** @type {{name: string, size: number | null, kind: string}[]} */
  const rows = [];
  for (const section of sections) {
    for (const row of section.rows) {
      if (row.file) rows.push({name: row.name, size: row.file.size, kind: row.kind});
      else if (row.leftAlone) rows.push({name: row.name, size: null, kind: 'left-alone'});
    }
  }
  return rows;
}
