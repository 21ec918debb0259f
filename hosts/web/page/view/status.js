// @ts-check
// Where the designer is: the status line under the screen (the level watch's words), the
// window's title, and the message line with the buttons that do something about it.
import {byId, el} from './dom.js';

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 */

/**
 * @param {Store} store
 * @param {{leaving(): boolean}} actions
 */
export function mountStatus(store, actions) {
  const line = byId('status', HTMLElement);
  const message = byId('message', HTMLElement);

  /**
   * @param {State} state
   * @param {State | null} before
   */
  function show(state, before) {
    if (
      !before ||
      state.statusText !== before.statusText ||
      state.levelName !== before.levelName ||
      state.unsaved !== before.unsaved
    ) {
      line.textContent = state.statusText;
      document.title = (state.levelName || 'new level') + (state.unsaved ? ' (unsaved)' : '') + ' — Brickyard';
    }
    if (!before || state.message !== before.message) {
      message.textContent = state.message.text;
      for (const one of state.message.buttons) {
        const button = el('button', {text: one.label});
        button.type = 'button';
        button.addEventListener('click', one.run);
        message.appendChild(document.createTextNode(' '));
        message.appendChild(button);
      }
    }
  }
  store.subscribe(show);
  show(store.get(), null);
  // Leaving with the level unsaved: its draft is written, and the browser asks.
  window.addEventListener('beforeunload', (event) => {
    if (!actions.leaving()) return;
    event.preventDefault();
    event.returnValue = '';
  });
}
