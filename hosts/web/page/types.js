// @ts-check
// The shapes the page's modules pass each other, for the type check (tsc --checkJs).
// Nothing here runs.

/**
 * A file of the editor's folder as the panel lists it, with its bytes.
 * @typedef {{name: string, size: number, bytes: Uint8Array}} FolderFile
 */

/**
 * A button on the message line: what it says and what it does.
 * @typedef {{label: string, run: () => void}} MessageButton
 */

/**
 * What brickyard-level check --json reports, as far as the page reads it.
 * @typedef {{code: number | null, kind: string, message: string, names: string[], line?: number}} Finding
 * @typedef {{
 *   status: number, error?: string, defects?: Finding[], warnings?: Finding[],
 *   counts: {loaded: number, missing: number}, palette: {claimed: number, entries: number},
 * }} Report
 */

/**
 * What the check says a file of the folder is (for the bytes it checked): its kind, what
 * is wrong with a brick file, a level's picture (PNG) and a brick file's own pixels (RGB,
 * 32 wide, its rows in the file's order).
 * @typedef {{
 *   bytes: Uint8Array, kind: 'list' | 'level' | 'brick' | 'tall' | 'other',
 *   flaw: 'short' | 'unreadable' | null, png: Uint8Array | null, pixels: Uint8Array | null,
 * }} FileFacts
 */

/**
 * The check's last run on the folder: the report as text and as JSON, the names
 * Bricks.lst holds, the pictures of the loaded bricks (rows of each, RGB by code order)
 * and what each file is.
 * @typedef {{
 *   text: string, json: Report | null, names: string[],
 *   brickRows: number[], brickPixels: Uint8Array | null,
 *   files: Map<string, FileFacts>,
 *   problems: string[], error: string | null,
 * }} CheckResult
 */

/**
 * The page's state. The fields of the test contract (window.brickyardStatus) are the
 * first ones; the rest is what the views show.
 * @typedef {{
 *   started: boolean, ended: boolean, console: string, restartable: boolean, restarts: number,
 *   running: boolean,
 *   files: FolderFile[], skipped: {name: string, why: string}[],
 *   libraryReport: string, stored: boolean | null,
 *   where: 'stored' | 'disk' | 'waiting' | null, diskName: string | null,
 *   persisted: boolean | null, fromFile: boolean, diskAvailable: boolean,
 *   unsaved: boolean, levelName: string, cursor: {x: number, y: number}, brush: number,
 *   brickName: string, firstColumn: number, typed: string, lastMessage: string,
 *   statusText: string, grid: Uint8Array | null,
 *   recovered: string[], highlight: string | null,
 *   message: {text: string, buttons: MessageButton[]},
 *   hint: string, hintNotice: boolean, abort: string | null,
 *   helpOpen: boolean,
 *   folderChanges: number, reportedChanges: number,
 *   check: CheckResult | null, checkSummary: string,
 *   focus: number, licences: string | null,
 * }} State
 */

/**
 * What one run of the editor reports through its hooks (main.cpp).
 * @typedef {{
 *   unsaved: boolean, levelName: string, cursor: {x: number, y: number}, brush: number,
 *   brickName: string, firstColumn: number, typed: string, message: string, text: string,
 *   promptMode: number, grid: Uint8Array,
 * }} EditorStatus
 * @typedef {{outcome: 'nothing' | 'there' | 'written' | 'failed', name: string, text: string}} LevelKept
 */

/**
 * What every action is given: the store, and the page's ways to ask, to hand out a file
 * and to draw (the views').
 * @typedef {{
 *   store: import('./state.js').Store, dialogs: import('./view/dialogs.js').Dialogs,
 *   screen: import('./bridge.js').Screen & {canvas: HTMLCanvasElement},
 * }} Context
 */

export {};
