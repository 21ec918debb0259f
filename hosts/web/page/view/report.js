// @ts-check
// The full report of the library check, as brickyard-level check writes it.
import {byId} from './dom.js';

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 */

/** @param {Store} store */
export function mountReport(store) {
  const report = byId('library-report', HTMLElement);

  /**
   * @param {State} state
   * @param {State | null} before
   */
  function show(state, before) {
    if (before && state.check === before.check) return;
    const check = state.check;
    if (!check) return;
    // The tool names the folder it was run in, here the copy of the editor's folder (".").
    report.textContent =
      check.error !== null
        ? 'The library check did not run: ' + check.error
        : check.text.replace(/^Bricks\.lst in \.:/, "Bricks.lst in the editor's folder:");
  }
  store.subscribe(show);
  show(store.get(), null);
}
