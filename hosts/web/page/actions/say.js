// @ts-check
// The message line and the keyboard's way back to the editor, as actions.

/**
 * @typedef {import('../types.js').Context} Context
 * @typedef {import('../types.js').MessageButton} MessageButton
 */

/**
 * The message line: text, and buttons that do something about it.
 * @param {Context} context
 * @param {string} text
 * @param {MessageButton | MessageButton[] | null} [buttons]
 */
export function say(context, text, buttons) {
  context.store.update({message: {text, buttons: buttons ? [buttons].flat() : []}});
}

/**
 * The keyboard back to the editor's screen.
 * @param {Context} context
 */
export function focusEditor(context) {
  context.store.update({focus: context.store.get().focus + 1});
}
