// @ts-check
// The licences of what the page in one file holds, at its foot, read when opened.

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 */

/**
 * @param {Store} store
 * @param {{showLicences(): void}} actions
 */
export function mountLicences(store, actions) {
  const details = document.getElementById('licences');
  if (!(details instanceof HTMLDetailsElement)) return; // the served page has them as files
  const text = /** @type {HTMLElement} */ (details.querySelector('pre'));
  details.addEventListener('toggle', () => {
    if (details.open && store.get().licences === null) actions.showLicences();
  });
  store.subscribe((state, before) => {
    if (state.licences !== before.licences) text.textContent = state.licences || '';
  });
}
