// @ts-check
// What the pointer, the key bar and the panel's buttons ask of the editor, typed for the
// designer as the keys they could have typed (the typist behind bridge.js, one key a
// frame; a key of their own cancels the rest), and undo and redo typed the same way. At
// each frame the state learns what is being typed and how long the history is.
import * as bridge from '../bridge.js';
import {focusEditor, say} from './say.js';

/**
 * @typedef {import('../types.js').Context} Context
 * @typedef {import('../types.js').MessageButton} MessageButton
 */

/**
 * The key bar's keys as the browser names them (KeyboardEvent.key), with Shift.
 * @type {Record<string, [string, boolean]>}
 */
export const BAR_KEYS = {
  left: ['ArrowLeft', false],
  right: ['ArrowRight', false],
  up: ['ArrowUp', false],
  down: ['ArrowDown', false],
  minus: ['-', false],
  plus: ['+', false],
  place: [' ', false],
  save: ['F1', true],
  load: ['F2', true],
  redraw: ['F5', false],
  esc: ['Escape', false],
};

/**
 * A level of the folder loaded by its keys; the message line says why when they cannot be
 * typed (a name the prompt cannot take, a prompt open).
 * @param {Context} context
 * @param {string} name
 */
export function loadByKeys(context, name) {
  const why = bridge.typist.load(name);
  if (why) say(context, name + ' was not loaded: ' + why + '.');
  focusEditor(context);
}

/** @param {Context} context */
export function typingActions(context) {
  const {store} = context;

  /**
   * A panel's wish: said on the message line when nothing could be typed.
   * @param {string} why
   * @param {string} what
   */
  function answered(why, what) {
    if (why) say(context, what + ': ' + why + '.');
    focusEditor(context);
  }

  /** @param {string} name */
  const loadLevel = (name) => loadByKeys(context, name);

  // Each frame: what is typed, the history, the prompt.
  bridge.onFrame(() => {
    const now = bridge.typist.now();
    const state = store.get();
    if (
      now.typing !== state.typing ||
      now.undo !== state.undo ||
      now.redo !== state.redo ||
      now.progress !== state.typingText ||
      now.history !== state.historyText ||
      now.promptMode !== state.promptMode
    ) {
      store.update({
        typing: now.typing,
        undo: now.undo,
        redo: now.redo,
        typingText: now.progress,
        historyText: now.history,
        promptMode: now.promptMode,
      });
    }
  });

  // A level kept as recovered-N.lvl (at the start, from a tab that closed with it unsaved;
  // at a restart): the message that says so offers to load it.
  store.subscribe((state, before) => {
    if (state.recovered === before.recovered && state.message === before.message) return;
    const {text, buttons} = state.message;
    const name = [...state.recovered].reverse().find((one) => text.includes('kept as ' + one));
    if (!name || buttons.some((button) => button.className === 'load-recovered')) return;
    /** @type {MessageButton} */
    const button = {label: 'Load it', className: 'load-recovered', run: () => loadLevel(name)};
    store.update({message: {text, buttons: [...buttons, button]}});
  });

  return {
    /**
     * @param {number} x the PC screen's pixel
     * @param {number} y
     * @param {number} button 0 or 2 (erases)
     */
    pointerDown: (x, y, button) => void bridge.typist.down(x, y, button),
    /**
     * @param {number} x
     * @param {number} y
     */
    pointerMove: (x, y) => void bridge.typist.move(x, y),
    pointerUp: () => bridge.typist.up(),
    /** @param {number} notches */
    wheel: (notches) => void bridge.typist.wheel(notches),
    /** @param {string} name a key of BAR_KEYS */
    barKey(name) {
      const key = BAR_KEYS[name];
      if (key) bridge.typist.key(key[0], key[1]);
    },
    /**
     * A key of the device's keyboard, for the prompt.
     * @param {string} key as KeyboardEvent.key names it
     */
    typeKey: (key) => bridge.typist.key(key),
    /**
     * The panel's Use: brush n.
     * @param {number} n
     * @param {string} name the brick's file
     */
    useBrush(n, name) {
      answered(bridge.typist.brush(n), name + ' was not picked');
    },
    loadLevel,
    undo: () => bridge.typist.undo(),
    redo: () => bridge.typist.redo(),
    /** The page is used by touch: the key bar shows. */
    touched() {
      if (!store.get().touch) store.update({touch: true});
    },
  };
}

/** @typedef {ReturnType<typeof typingActions>} TypingActions */
