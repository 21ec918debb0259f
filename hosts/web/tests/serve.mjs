// A static server for a built page, on the loopback only, for the browser test and the
// page-at-rest benchmark, as serve.py (make serve-web) serves it: the page's
// Content-Security-Policy (from its index.html's meta element, with frame-ancestors) and
// X-Content-Type-Options: nosniff. Extra pages can be served from memory by path, with
// nosniff only.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

/**
 * The policy a server sends with the page of a folder.
 * @param {string} top
 */
export function pagePolicy(top) {
  const html = fs.readFileSync(path.join(top, 'index.html'), 'utf8');
  const meta = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html);
  if (!meta) throw new Error(`${top}/index.html has no Content-Security-Policy`);
  return meta[1] + "; frame-ancestors 'none'";
}

export function serve(root, extra = {}) {
  const top = path.resolve(root);
  const policy = pagePolicy(top);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (extra[name] !== undefined) {
      response.writeHead(200, {
        'Content-Type': 'text/html',
        'Cache-Control': 'no-store',
        'X-Content-Type-Options': 'nosniff',
      });
      response.end(extra[name]);
      return;
    }
    const file = path.join(top, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(top + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
      'Content-Security-Policy': policy,
      'X-Content-Type-Options': 'nosniff',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
