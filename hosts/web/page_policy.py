#!/usr/bin/env python3
"""The page's Content-Security-Policy, whose one home is the meta element of page/index.html:
read from a page, and made to allow a page's own inline scripts and style sheets by their
hashes (the page in one file). The servers (serve.py, tests/serve.mjs) send it as a header,
with frame-ancestors, which a meta element cannot carry."""
import base64
import hashlib
import re

META = re.compile(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">')


def policy(html):
    found = META.search(html)
    if not found:
        raise ValueError('the page has no Content-Security-Policy meta element')
    return found.group(1)


def header(html):
    return policy(html) + "; frame-ancestors 'none'"


def _hashes(html, tag):
    sources = []
    for body in re.findall(r'<' + tag + r'(?: type="module")?>(.*?)</' + tag + '>', html, flags=re.S):
        digest = base64.b64encode(hashlib.sha256(body.encode('utf-8')).digest()).decode()
        sources.append("'sha256-" + digest + "'")
    return sorted(set(sources))


def with_inline_hashes(html):
    """The page with its policy allowing its inline <script> and <style> elements."""
    text = policy(html)
    for directive, tag in (('script-src', 'script'), ('style-src', 'style')):
        extra = _hashes(html, tag)
        if extra:
            text = re.sub(directive + r" ([^;]*)", lambda m: directive + ' ' + m.group(1) + ' ' + ' '.join(extra),
                          text, count=1)
    return META.sub(lambda m: '<meta http-equiv="Content-Security-Policy" content="' + text + '">', html, count=1)
