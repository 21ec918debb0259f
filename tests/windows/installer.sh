#!/usr/bin/env bash
# The Windows installer as a user runs it, under Wine: a silent install into a folder of its
# own, the installed files, the Start-menu shortcut and the uninstall entry; the installed
# brickyard-headless.exe loading and saving levels in a level folder and in the installed
# samples; the silent uninstaller, after which only the level the user saved there is left.
#   tests/windows/installer.sh WINDOWS_DIR SOURCE     (make test-windows-installer; not part
#   of make test, whose tests/*.sh get a Linux build folder)
set -uo pipefail
windows=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
fail() { echo "FAILED: $*"; exit 1; }

version=$(sed -n 's/^project(Brickyard VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
setup="$windows/brickyard-$version-win64-setup.exe"
zip="$windows/brickyard-$version-win64.zip"
[ -f "$setup" ] && [ -f "$zip" ] || fail "no $setup and $zip (make windows makes them)"
command -v wine >/dev/null || fail "wine is not installed (scripts/install-deps windows)"

# The build's own Wine prefix, never the user's; no menu entries or file types for the
# Linux desktop (winemenubuilder), since the test's shortcut is Windows' own.
export WINEPREFIX="$windows/wine" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
drive="$WINEPREFIX/drive_c"
folder_name=brickyard-installer-test
installed="$drive/$folder_name"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Brickyard.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brickyard'
work="$windows/installer-test"
# A prefix made or updated by its first program goes on setting up its registry after that
# program ends: let it finish before the test writes there.
wine cmd /c exit >/dev/null 2>&1
timeout 60 wineserver -w
rm -rf "$work" "$installed"
mkdir -p "$work"
wine reg delete "$uninstall_key" /f /reg:64 >/dev/null 2>&1
# Another program's .lvl files, which the installer leaves alone unless asked.
level_class() {
  wine reg query 'HKLM\Software\Classes\.lvl' /ve /reg:64 2>/dev/null | tr -d '\r' |
    awk '/REG_SZ/ {print $NF}'
}
wine reg add 'HKLM\Software\Classes\.lvl' /ve /d Other.Level /f /reg:64 >/dev/null 2>&1
[ "$(level_class)" = "Other.Level" ] || fail "cannot give .lvl to another program for the test"

# /D= comes last and is taken whole, so it holds no quotes.
wine "$setup" /S "/D=C:\\$folder_name" >"$work/setup.log" 2>&1 ||
  fail "the installer failed: $(cat "$work/setup.log")"

# Installed: the zip's folder, file for file, and the uninstaller.
(cd "$installed" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | { cat; echo uninstall.exe; } | sort >"$work/expected"
diff "$work/expected" "$work/installed" >"$work/files.diff" ||
  fail "installed files differ from the zip's: $(cat "$work/files.diff")"
for file in brickyard.exe brickyard-level.exe brickyard-headless.exe samples/Bricks.lst; do
  cmp "$installed/$file" <(unzip -p "$zip" "brickyard-$version-win64/$file") ||
    fail "$file differs from the zip's"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
strings -el "$shortcut" | grep -qi "$folder_name\\\\brickyard.exe" ||
  fail "the shortcut does not start the installed brickyard.exe"
wine reg query "$uninstall_key" /v UninstallString /reg:64 2>/dev/null | grep -qi "$folder_name" ||
  fail "no uninstall entry in the registry's 64-bit view"
[ "$(level_class)" = "Other.Level" ] ||
  fail ".lvl files are taken over, though that choice is unticked by default"

# The installed editor started as the Start menu starts it, in its own folder, with no display
# here: Documents\Brickyard (Documents moved into the test's folder for the while) made from
# the installed samples, then the status for no display; started again, the folder is the
# user's and stays as it is.
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
restore_documents() {
  wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d '%USERPROFILE%\Documents' /f \
    >/dev/null 2>&1
}
trap restore_documents EXIT
mkdir -p "$work/Documents"
wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d "Z:${work//\//\\}\\Documents" /f \
  >/dev/null 2>&1 || fail "cannot move Documents for the test"
first_run() { (cd "$installed" && env -u DISPLAY wine brickyard.exe >"$work/first.log" 2>&1); }
first_run
[ $? -eq 3 ] || fail "first run: not the status for no display: $(cat "$work/first.log")"
diff -r "$installed/samples" "$work/Documents/Brickyard" >/dev/null ||
  fail "first run: Documents\Brickyard is not a copy of the samples: $(cat "$work/first.log")"
rm "$work/Documents/Brickyard/"*.bmp
echo mine >"$work/Documents/Brickyard/mine.lvl"
first_run
[ -f "$work/Documents/Brickyard/mine.lvl" ] && ! ls "$work/Documents/Brickyard/"*.bmp >/dev/null 2>&1 ||
  fail "second run: the user's Documents\Brickyard was made again"
restore_documents

# The installed headless host in a level folder of the user's: a level loaded and saved
# again byte for byte, a brick placed and saved; and a level saved into the installed samples.
headless="$installed/brickyard-headless.exe"
wine "$headless" --version | grep -q "^brickyard-headless $version" || fail "--version"
cp -r "$installed/samples" "$work/levels"
wine "$headless" -C "$work/levels" \
  --keys 'shift+f2 "demo.lvl" enter shift+f1 "copy.lvl" enter plus space shift+f1 "one.lvl" enter' \
  >"$work/headless.log" 2>&1 || fail "the installed headless host: $(cat "$work/headless.log")"
cmp "$work/levels/demo.lvl" "$work/levels/copy.lvl" || fail "a level loaded and saved changed"
[ "$(cmp -l "$work/levels/demo.lvl" "$work/levels/one.lvl" | tr -s ' ')" = " 1 0 1" ] ||
  fail "the placed brick is not the level's one change"
wine "$headless" -C "C:\\$folder_name\\samples" --keys 'plus space shift+f1 "mine.lvl" enter' \
  >"$work/mine.log" 2>&1 && [ -f "$installed/samples/mine.lvl" ] ||
  fail "no level saved into the installed samples: $(cat "$work/mine.log")"

# The uninstaller copies itself away and runs from there: wait for it to finish.
wine "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller failed: $(cat "$work/uninstall.log")"
for _ in $(seq 300); do [ -e "$installed/uninstall.exe" ] || break; sleep 0.1; done
sleep 0.5
left=$(cd "$installed" 2>/dev/null && find . | sort | tr '\n' ' ')
[ "$left" = ". ./samples ./samples/mine.lvl " ] ||
  fail "the uninstaller left other than the user's level: $left"
[ -e "$shortcut" ] && fail "the Start-menu shortcut is left"
wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1 && fail "the uninstall entry is left"

# Installed again, asked to open .lvl files: the association while installed, the other
# program's back after the uninstall.
rm -rf "$installed"
wine "$setup" /S /LEVELS "/D=C:\\$folder_name" >"$work/setup.log" 2>&1 ||
  fail "the installer with /LEVELS failed: $(cat "$work/setup.log")"
[ "$(level_class)" = "Brickyard.Level" ] || fail "/LEVELS: .lvl is $(level_class)"
wine reg query 'HKLM\Software\Classes\Brickyard.Level\shell\open\command' /ve /reg:64 2>/dev/null |
  grep -qi "$folder_name\\\\brickyard.exe\" \"%1\"" || fail "/LEVELS: no open command for levels"
wine "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the second uninstall failed"
for _ in $(seq 300); do [ -e "$installed/uninstall.exe" ] || break; sleep 0.1; done
sleep 0.5
[ "$(level_class)" = "Other.Level" ] || fail "the uninstaller left .lvl as $(level_class)"
wine reg query 'HKLM\Software\Classes\Brickyard.Level' /reg:64 >/dev/null 2>&1 &&
  fail "the uninstaller left the Brickyard.Level class"
[ -e "$installed" ] && fail "the second uninstall left $(find "$installed")"

wine reg delete 'HKLM\Software\Classes\.lvl' /f /reg:64 >/dev/null 2>&1
rm -rf "$work"
echo "windows installer: installed as the zip, levels saved by the installed host, uninstalled;"
echo "  .lvl files opened with Brickyard only when asked, and given back by the uninstaller"
