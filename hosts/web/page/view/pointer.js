// @ts-check
// The pointer on the editor's screen (a mouse, a pen, a finger): a press, a drag, the
// release, the wheel, turned into the PC screen's pixels (640 x 480, whatever the canvas's
// size on the page) for the typist, which types them as keys.
import {byId} from './dom.js';

/**
 * @typedef {import('../state.js').Store} Store
 * @typedef {import('../actions/typing.js').TypingActions} TypingActions
 */

// A wheel's notch: browsers give 100 or 120 pixels for it, some about 50, or 3 lines; a
// touchpad gives small steps, which are added up.
const PIXELS_A_NOTCH = 120;
const SMALL_PIXELS = 40;
const LINES_A_NOTCH = 3;

/**
 * @param {Store} store
 * @param {TypingActions} actions
 */
export function mountPointer(store, actions) {
  const canvas = byId('screen', HTMLCanvasElement);
  let held = -1; // the pointer pressed on the screen, -1 when none
  let wheeled = 0; // the wheel's turn not yet a whole notch, in notches

  /**
   * The PC screen's pixel under a pointer.
   * @param {PointerEvent} event
   * @returns {[number, number]}
   */
  function pixel(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) * canvas.width) / box.width);
    const y = Math.floor(((event.clientY - box.top) * canvas.height) / box.height);
    return [Math.min(Math.max(x, 0), canvas.width - 1), Math.min(Math.max(y, 0), canvas.height - 1)];
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') actions.touched();
    // The primary button, the second (it erases) and a pen's eraser.
    const button = event.button === 0 ? 0 : event.button === 2 || event.button === 5 ? 2 : -1;
    if (button < 0 || held !== -1 || !store.get().running) return;
    event.preventDefault();
    canvas.focus({preventScroll: true});
    held = event.pointerId;
    canvas.setPointerCapture(event.pointerId);
    const [x, y] = pixel(event);
    actions.pointerDown(x, y, button);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerId !== held) return;
    const [x, y] = pixel(event);
    actions.pointerMove(x, y);
  });
  /** @param {PointerEvent} event */
  const release = (event) => {
    if (event.pointerId !== held) return;
    held = -1;
    actions.pointerUp();
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('lostpointercapture', release);
  // The second button erases: no menu over the screen.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener(
    'wheel',
    (event) => {
      if (event.ctrlKey || !store.get().running) return; // Ctrl+wheel zooms the page
      event.preventDefault();
      const lines = event.deltaMode === WheelEvent.DOM_DELTA_LINE;
      const size = Math.abs(event.deltaY);
      let step;
      if (event.deltaMode === WheelEvent.DOM_DELTA_PAGE) step = Math.sign(event.deltaY);
      else if (lines || size >= SMALL_PIXELS) {
        // A wheel's notches: each event at least one.
        step = Math.sign(event.deltaY) * Math.max(1, Math.round(size / (lines ? LINES_A_NOTCH : PIXELS_A_NOTCH)));
        wheeled = 0;
      } else step = event.deltaY / PIXELS_A_NOTCH;
      // Up is the next brick, down the one before, as + and - go.
      wheeled -= step;
      const notches = Math.trunc(wheeled);
      if (notches === 0) return;
      wheeled -= notches;
      actions.wheel(notches);
    },
    {passive: false},
  );
}
