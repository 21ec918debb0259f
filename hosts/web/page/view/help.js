// @ts-check
// "How it works": its button and its section, open or closed as the state says.
import {byId} from './dom.js';

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 */

/**
 * @param {Store} store
 * @param {{showHelp(open: boolean): void}} actions
 */
export function mountHelp(store, actions) {
  const help = byId('help', HTMLElement);
  const button = byId('show-help', HTMLButtonElement);
  const close = byId('close-help', HTMLButtonElement);

  /**
   * @param {State} state
   * @param {State | null} before
   */
  function show(state, before) {
    if (before && state.helpOpen === before.helpOpen) return;
    help.hidden = !state.helpOpen;
    button.setAttribute('aria-expanded', String(state.helpOpen));
    button.textContent = state.helpOpen ? 'Hide how it works' : 'How it works';
  }
  store.subscribe(show);
  show(store.get(), null);
  // From here the state says whether the help shows (first-paint.js said it until now).
  document.documentElement.classList.remove('help-seen');
  button.addEventListener('click', () => actions.showHelp(!store.get().helpOpen));
  close.addEventListener('click', () => actions.showHelp(false));
}
