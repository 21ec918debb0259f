// @ts-check
// The page's one state and its store. Actions change it (update); views subscribe and
// show it. Nothing else writes it, and every change is a new frozen object, so a view can
// tell what changed by comparing a field with the one before.

/**
 * @typedef {import('./types.js').State} State
 * @typedef {(state: State, before: State) => void} Listener
 */

/** @returns {State} */
export function initialState() {
  return {
    started: false,
    ended: false,
    console: '',
    restartable: false,
    restarts: 0,
    running: false,
    files: [],
    skipped: [],
    libraryReport: '',
    stored: null,
    where: null,
    diskName: null,
    persisted: null,
    fromFile: window.location.protocol === 'file:',
    diskAvailable: false,
    unsaved: false,
    levelName: '',
    cursor: {x: 0, y: 0},
    brush: 0,
    brickName: '',
    firstColumn: 0,
    typed: '',
    lastMessage: '',
    statusText: '',
    grid: null,
    recovered: [],
    highlight: null,
    message: {text: '', buttons: []},
    hint: 'Loading…',
    hintNotice: false,
    abort: null,
    helpOpen: false,
    folderChanges: 0,
    reportedChanges: -1,
    check: null,
    checkSummary: '',
    focus: 0,
    licences: null,
  };
}

/**
 * @param {State} initial
 */
export function createStore(initial) {
  /** @type {State} */
  let state = Object.freeze(initial);
  /** @type {Listener[]} */
  const listeners = [];
  return {
    /** @returns {State} */
    get: () => state,
    /**
     * A change of some fields; every listener hears of it.
     * @param {Partial<State>} patch
     */
    update(patch) {
      const before = state;
      state = Object.freeze({...state, ...patch});
      for (const listener of listeners) listener(state, before);
    },
    /**
     * @param {Listener} listener
     */
    subscribe(listener) {
      listeners.push(listener);
    },
  };
}

/** @typedef {ReturnType<typeof createStore>} Store */
