// @ts-check
// The page in one file carries its scripts gzipped (make_single.py: window.brickyardPacked);
// this, its one script besides the packed data and first-paint.js, inflates them with the
// browser's DecompressionStream and runs them in order, each from a blob: address of its
// own (the page's Content-Security-Policy allows those and its inline scripts' hashes only).
(function () {
  /** @type {Record<string, string>} */
  const packed = /** @type {any} */ (window).brickyardPacked;
  /** @param {string} name */
  async function inflated(name) {
    const binary = atob(packed[name]);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).blob();
  }
  /** @param {string} name */
  async function run(name) {
    const url = URL.createObjectURL(new Blob([await inflated(name)], {type: 'text/javascript'}));
    await new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new Error('the page could not run its ' + name));
      document.body.appendChild(script);
    });
  }
  (async () => {
    for (const name of ['fflate.js', 'brickyard.js', 'page.js']) await run(name);
  })().catch((error) => {
    const hint = document.getElementById('hint');
    if (hint) hint.textContent = String(error.message || error);
    console.error(error);
  });
})();
