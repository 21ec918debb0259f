# Sourced by the tests that run the manual's commands as written, after they set build (the
# build folder) and skip (which ends the test as skipped).

# need_linux_build WHY: skips the test unless ImageMagick is installed and brickyard is built,
# and skips the Windows build, saying WHY.
need_linux_build() {
  command -v convert >/dev/null || skip "ImageMagick is not installed (scripts/install-deps)"
  [ -x "$build/brickyard" ] || skip "brickyard is not built (SDL2 missing)"
  [ -e "$build/brickyard.exe" ] && skip "$1"
  return 0
}

# empty_home NAME: the test's folder, work, made afresh as $build/NAME, and an empty home in it
# as HOME, with no display and no desktop settings of the run's.
empty_home() {
  work="$build/$1"
  rm -rf "$work"
  mkdir -p "$work/home"
  export HOME="$work/home"
  unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME
}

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
