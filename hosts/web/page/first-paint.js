// @ts-check
// What the page must know before it is first drawn, so that nothing moves once the
// modules have loaded (a script in the head, before the body): whether "How it works"
// shows (it does until it was once seen: draft.js keeps that mark), and the size of the
// editor's screen, the largest that fits beside the panel (a wide window) or above it,
// under the header and over the lines below it. The scale is a whole number of CSS
// pixels for each of the screen's pixels where that fills at least all but half a
// step, else the exact fit; the canvas is drawn pixelated, crisp at any scale.
// view/screen.js calls brickyardFit again when the window changes.
(function () {
  const root = document.documentElement;
  try {
    if (localStorage.getItem('brickyard-help-seen') !== null) root.classList.add('help-seen');
  } catch {
    // storage refused: the help shows
  }
  const PANEL = 400; // page.css: the panel's column in a wide window, and the gaps
  const GAPS = 48;
  const AROUND = 240; // the header above the screen and the four lines below it, at most

  function fit() {
    const across = root.clientWidth; // the window's width but for the scrollbar's room
    const wide = across >= 640 + PANEL + GAPS;
    const width = wide ? across - PANEL - GAPS : across - 16;
    const height = Math.max(240, window.innerHeight - AROUND);
    const fits = Math.min(width / 640, height / 480);
    const whole = Math.floor(fits);
    const scale = whole >= 1 && fits - whole < 0.5 ? whole : fits;
    const ratio = window.devicePixelRatio || 1;
    const cssWidth = Math.round(640 * scale * ratio) / ratio;
    root.classList.toggle('wide', wide);
    root.style.setProperty('--screen-width', cssWidth + 'px');
    root.style.setProperty('--screen-height', (cssWidth * 3) / 4 + 'px');
  }
  fit();
  /** @type {any} */ (window).brickyardFit = fit;
})();
