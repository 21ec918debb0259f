// @ts-check
// The editor's keys as buttons for a touch screen (the key bar under the status line), Undo
// and Redo beside the status line (at the key bar's head), Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y
// taken before the editor's keyboard, and the device's keyboard for the file prompt: a
// small input that has the focus while the prompt is open, whose characters, Enter and
// Backspace go to the prompt as keys. No button takes the keyboard's focus.
import {byId} from './dom.js';

/**
 * @typedef {import('../types.js').State} State
 * @typedef {import('../state.js').Store} Store
 * @typedef {import('../actions/typing.js').TypingActions} TypingActions
 */

// How long the key bar's Save… or Load… waits for the prompt before it puts the device's
// keyboard away again (the editor may be busy, or somewhere a prompt does not open).
const PROMPT_WAIT_MS = 2000;

/**
 * @param {Store} store
 * @param {TypingActions} actions
 */
export function mountKeybar(store, actions) {
  const bar = byId('keybar', HTMLElement);
  const undo = byId('undo', HTMLButtonElement);
  const redo = byId('redo', HTMLButtonElement);
  const input = byId('prompt-keys', HTMLInputElement);
  const canvas = byId('screen', HTMLCanvasElement);
  const coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  let mirror = ''; // the input's text as the prompt was given it
  let waitingForPrompt = 0; // a timer while the prompt is asked for and not yet open

  const touchScreen = () => store.get().touch || (coarse !== null && coarse.matches);

  /**
   * @param {State} state
   * @param {State | null} before
   */
  function show(state, before) {
    bar.hidden = !(state.touch || (coarse !== null && coarse.matches));
    undo.disabled = !state.running || state.undo === 0;
    redo.disabled = !state.running || state.redo === 0;
    if (!before || state.promptMode === before.promptMode) return;
    if (state.promptMode !== 0) {
      clearTimeout(waitingForPrompt);
      waitingForPrompt = 0;
    } else if (document.activeElement === input) {
      // The prompt closed: the device's keyboard goes with it.
      input.blur();
      canvas.focus({preventScroll: true});
    }
  }
  store.subscribe(show);
  show(store.get(), null);
  if (coarse) coarse.addEventListener('change', () => show(store.get(), null));

  // The device's keyboard, opened from the tap itself (a browser shows it only then).
  function openDeviceKeyboard() {
    mirror = '';
    input.value = '';
    input.hidden = false;
    input.focus({preventScroll: true});
    clearTimeout(waitingForPrompt);
    waitingForPrompt = window.setTimeout(() => {
      waitingForPrompt = 0;
      if (store.get().promptMode === 0 && document.activeElement === input) input.blur();
    }, PROMPT_WAIT_MS);
  }

  // A press on a button leaves the focus where it is (the screen, or the prompt's input).
  for (const area of [bar, undo.parentElement]) {
    if (!area) continue;
    area.addEventListener('pointerdown', (event) => {
      if (/** @type {Element} */ (event.target).closest('button')) event.preventDefault();
    });
    area.addEventListener('mousedown', (event) => {
      if (/** @type {Element} */ (event.target).closest('button')) event.preventDefault();
    });
  }
  /** @param {HTMLButtonElement} button */
  function press(button) {
    if (button.disabled) return;
    const key = button.dataset.key;
    if (key) {
      actions.barKey(key);
      if ((key === 'save' || key === 'load') && touchScreen()) openDeviceKeyboard();
    }
  }
  // A finger or a pen presses a key when it leaves the button it went down on: a browser
  // may make no click of a tap that follows a drag closely. The mouse's and the keyboard's
  // presses are clicks.
  /** @type {HTMLButtonElement | null} */
  let touched = null;
  /** @type {HTMLButtonElement | null} */
  let pressedByTouch = null;
  /** @param {Event} event */
  const buttonOf = (event) => {
    const button = /** @type {Element} */ (event.target).closest('button');
    return button instanceof HTMLButtonElement && bar.contains(button) ? button : null;
  };
  bar.addEventListener('pointerdown', (event) => {
    touched = event.pointerType === 'mouse' ? null : buttonOf(event);
  });
  bar.addEventListener('pointerup', (event) => {
    const button = buttonOf(event);
    if (!button || button !== touched) return;
    touched = null;
    pressedByTouch = button;
    press(button);
  });
  bar.addEventListener('pointercancel', () => {
    touched = null;
  });
  bar.addEventListener('click', (event) => {
    const button = buttonOf(event);
    if (!button) return;
    // The click that follows a press already made by touch.
    if (button === pressedByTouch) {
      pressedByTouch = null;
      return;
    }
    pressedByTouch = null;
    press(button);
  });
  undo.addEventListener('click', () => actions.undo());
  redo.addEventListener('click', () => actions.redo());

  // What the device's keyboard types: the change of the input's text, as Backspaces and
  // characters (a phone's keyboard names few keys; it edits the text).
  input.addEventListener('input', () => {
    const now = input.value;
    let same = 0;
    while (same < mirror.length && same < now.length && mirror[same] === now[same]) ++same;
    for (let i = Array.from(mirror.slice(same)).length; i > 0; --i) actions.typeKey('Backspace');
    for (const character of now.slice(same)) actions.typeKey(character);
    mirror = now;
  });
  // Out of the way (and of Tab's round) while no prompt wants it.
  input.addEventListener('blur', () => {
    input.hidden = true;
  });
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' || event.key === 'Escape' || (event.key === 'Backspace' && input.value === '')) {
      event.preventDefault();
      actions.typeKey(event.key);
    }
  });

  // Undo and redo, taken before the editor's keyboard (and wherever the page has the
  // keyboard but a field of its own).
  window.addEventListener(
    'keydown',
    (event) => {
      if (!event.ctrlKey || event.altKey || event.metaKey) return;
      const letter = event.key.toLowerCase();
      const isUndo = letter === 'z' && !event.shiftKey;
      const isRedo = (letter === 'z' && event.shiftKey) || (letter === 'y' && !event.shiftKey);
      if (!isUndo && !isRedo) return;
      const target = /** @type {Element} */ (event.target);
      if (
        target instanceof HTMLElement &&
        target !== canvas &&
        (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName))
      )
        return;
      if (!store.get().running) return;
      event.preventDefault();
      event.stopPropagation();
      if (isUndo) actions.undo();
      else actions.redo();
    },
    true,
  );
}
