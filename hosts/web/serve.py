#!/usr/bin/env python3
"""The built page on the loopback for make serve-web, as a static web host should serve it:
the page's Content-Security-Policy (page_policy.py) and X-Content-Type-Options: nosniff on
every answer, and each file's type.
    serve.py PORT FOLDER"""
import functools
import http.server
import os
import sys

from page_policy import header


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
                      '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream'}

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        if not self.server.quiet:
            super().log_message(format, *args)

    def end_headers(self):
        self.send_header('Content-Security-Policy', self.server.policy)
        self.send_header('X-Content-Type-Options', 'nosniff')
        super().end_headers()


def main(port, folder):
    with open(os.path.join(folder, 'index.html'), encoding='utf-8') as f:
        policy = header(f.read())
    server = http.server.ThreadingHTTPServer(('127.0.0.1', int(port)),
                                             functools.partial(Handler, directory=folder))
    server.policy = policy
    server.quiet = os.environ.get('BRICKYARD_SERVE_QUIET') == '1'
    server.serve_forever()


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        main(sys.argv[1], sys.argv[2])
    except KeyboardInterrupt:
        pass
