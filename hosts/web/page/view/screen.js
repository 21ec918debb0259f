// @ts-check
// The editor's screen: the canvas at the largest scale that fits, the program's pictures
// drawn on it, the line under it that says who has the keyboard, and the closing console
// with its button to start again.
import {byId} from './dom.js';

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 */

const SCROLLING_KEYS = new Set([
  ' ',
  'ArrowUp',
  'ArrowDown',
  'ArrowLeft',
  'ArrowRight',
  'PageUp',
  'PageDown',
  'Home',
  'End',
]);

/**
 * @param {Store} store
 * @param {{again(): void}} actions
 */
export function mountScreen(store, actions) {
  const canvas = byId('screen', HTMLCanvasElement);
  const context = /** @type {CanvasRenderingContext2D} */ (
    canvas.getContext('2d', {alpha: false, desynchronized: true})
  );
  const hint = byId('hint', HTMLElement);
  const ended = byId('ended', HTMLElement);
  const consoleText = byId('console', HTMLElement);
  const again = byId('again', HTMLButtonElement);
  /** @type {(ImageData & {pointer?: number}) | null} */
  let image = null;

  // The screen's size for the window (first-paint.js, which sized it before the page was
  // first drawn).
  function fit() {
    /** @type {any} */ (window).brickyardFit();
  }

  // A phone or tablet with no keyboard: the editor cannot be used, the panel can.
  const noKeyboard = window.matchMedia && window.matchMedia('(hover: none) and (pointer: coarse)').matches;

  /** @param {State} state */
  function showHint(state) {
    let text = state.hint;
    let notice = false;
    if (state.abort !== null) text = 'The editor stopped with an error: ' + state.abort;
    else if (state.ended) text = 'The editor has ended.';
    else if (state.running && noKeyboard) {
      text = 'The editor needs a keyboard; without one you can still manage the folder below.';
      notice = true;
    } else if (state.running) {
      text =
        document.activeElement === canvas
          ? 'The editor has the keyboard (Tab leaves it).'
          : "Click the editor's screen to use the keys.";
    }
    hint.textContent = text;
    hint.className = notice ? 'notice' : '';
  }

  /**
   * @param {State} state
   * @param {State | null} before
   */
  function show(state, before) {
    if (!before || state.ended !== before.ended || state.console !== before.console) {
      ended.hidden = !state.ended;
      consoleText.textContent = state.console;
    }
    if (!before || state.restartable !== before.restartable) {
      again.disabled = !state.restartable;
      if (state.restartable && before) again.focus();
    }
    if (!before || state.helpOpen !== before.helpOpen) fit();
    if (before && state.focus !== before.focus) canvas.focus({preventScroll: true});
    showHint(state);
  }

  store.subscribe(show);
  show(store.get(), null);
  again.addEventListener('click', () => actions.again());
  canvas.addEventListener('mousedown', () => canvas.focus({preventScroll: true}));
  // While the screen has the keyboard the keys that would scroll the page are the
  // editor's, also between two runs (the program takes them only while it runs).
  canvas.addEventListener('keydown', (event) => {
    if (SCROLLING_KEYS.has(event.key) && !event.ctrlKey && !event.metaKey) event.preventDefault();
  });
  canvas.addEventListener('focus', () => showHint(store.get()));
  canvas.addEventListener('blur', () => showHint(store.get()));
  window.addEventListener('resize', fit);
  fit();

  return {
    canvas,
    /**
     * The program's picture: 640 x 480 RGBA bytes at rgba in its memory, of which the
     * columns left..right - 1 of rows top..bottom - 1 changed.
     * @param {ArrayBuffer} buffer
     * @param {number} rgba
     * @param {number} left
     * @param {number} top
     * @param {number} right
     * @param {number} bottom
     */
    draw(buffer, rgba, left, top, right, bottom) {
      if (!image || image.data.buffer !== buffer || image.pointer !== rgba) {
        image = new ImageData(new Uint8ClampedArray(buffer, rgba, 640 * 480 * 4), 640, 480);
        image.pointer = rgba;
        left = top = 0;
        right = 640;
        bottom = 480;
      }
      if (bottom > top) context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
    },
    /**
     * The canvas's pixels (RGBA) in a rectangle, for tests and tools.
     * @param {number} x
     * @param {number} y
     * @param {number} width
     * @param {number} height
     */
    pixels(x, y, width, height) {
      return context.getImageData(x, y, width, height).data;
    },
  };
}
