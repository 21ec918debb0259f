// @ts-check
// The library check in one line and its problems in plain words, each naming the file.
import {byId, el} from './dom.js';

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 */

/** @param {Store} store */
export function mountLibrary(store) {
  const summary = byId('check-summary', HTMLElement);
  const problems = byId('check-problems', HTMLElement);
  /** @type {string[] | null} */
  let shown = null;

  /**
   * @param {State} state
   * @param {State | null} before
   */
  function show(state, before) {
    if (before && state.checkSummary === before.checkSummary && state.check === before.check) return;
    summary.textContent = state.checkSummary;
    const lines = state.check ? state.check.problems : [];
    if (shown && shown.join('\n') === lines.join('\n')) return;
    shown = lines;
    problems.textContent = '';
    for (const line of lines) problems.appendChild(el('li', {text: line}));
  }
  store.subscribe(show);
  show(store.get(), null);
}
