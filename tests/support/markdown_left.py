"""Names each piece of Markdown that an HTML page of the manual shows as text: a fence the
converter did not take (inside a numbered list it becomes a paragraph of inline code), a link,
a list item. Status 1 when there is any. Arguments: the HTML pages."""
import re
import sys

PATTERNS = (r"<p><code>[^<]*</code></p>", r"```", r"\]\(", r"\n\s*\d+\. \[")
found = False
for name in sys.argv[1:]:
    with open(name, encoding="utf-8") as page:
        text = re.sub(r"<pre>.*?</pre>", "", page.read(), flags=re.S)
    for pattern in PATTERNS:
        for piece in re.findall(pattern, text):
            print(f"{name}: {piece[:60]!r}")
            found = True
sys.exit(1 if found else 0)
