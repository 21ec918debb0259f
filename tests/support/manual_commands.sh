# Sourced by the tests that run the manual's commands as written.
# manual_commands FILE HEADING: the shell commands of the section under "## HEADING" of FILE,
# one a line, in the order the reader meets them: each line of its ``` blocks (comments and
# blank lines left out), and each inline `convert ...` of its prose (joined where the text
# breaks it over lines).
manual_commands() {
  python3 - "$1" "$2" <<'EOF'
import re
import sys

path, heading = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
start = text.index("\n## " + heading + "\n")
end = text.find("\n## ", start + 1)
section = text[start:end if end >= 0 else len(text)]
commands = []
for part, block in enumerate(re.split(r"^```[a-z]*\n", section, flags=re.M)):
    if part % 2:
        for line in block.split("\n"):
            line = re.sub(r"\s+#.*$", "", line).strip()
            if line and not line.startswith("#"):
                commands.append(line)
    else:
        for code in re.findall(r"`([^`]+)`", block):
            code = " ".join(code.split())
            if code.startswith("convert "):
                commands.append(code)
print("\n".join(commands))
EOF
}
