// @ts-check
// The editor's screen: the canvas at the largest scale that fits, the program's pictures
// drawn on it, the line under it that says who has the keyboard, and the closing console
// with its button to start again.
import {byId} from './dom.js';

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 */

const PANEL_WIDTH = 400; // page.css: the panel's column in a wide window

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

  // The largest whole multiple of 640 x 480 device pixels that fits beside the panel (a
  // wide window) or above it, and the window's height; a window narrower than 640 pixels
  // (a phone) shows the screen smaller, to fit.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const wide = window.innerWidth >= 640 + PANEL_WIDTH + 48;
    const width = wide ? window.innerWidth - PANEL_WIDTH - 48 : window.innerWidth - 16;
    const height = Math.max(0, window.innerHeight - 150);
    const scale = Math.floor(Math.min((width * ratio) / 640, (height * ratio) / 480));
    document.body.classList.toggle('wide', wide);
    if (scale >= 1) {
      canvas.style.width = (640 * scale) / ratio + 'px';
      canvas.style.height = (480 * scale) / ratio + 'px';
    } else {
      const cssWidth = Math.min(width, 640);
      canvas.style.width = cssWidth + 'px';
      canvas.style.height = (cssWidth * 3) / 4 + 'px';
    }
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
      text =
        'The editor needs a keyboard. Without one (a phone or a tablet) you can still ' +
        'manage the folder below: add bricks, download levels, take everything out.';
      notice = true;
    } else if (state.running) {
      text =
        document.activeElement === canvas
          ? 'The editor has the keyboard. Tab moves on to the rest of the page.'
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
