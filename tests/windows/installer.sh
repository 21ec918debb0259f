#!/usr/bin/env bash
# The Windows installer as a user runs it, under Wine: a silent install for all users into a
# folder of its own, the installed files, the Start-menu shortcut, the uninstall entry, App
# Paths and the .lvl capability Default apps lists; the installed brickyard-headless.exe
# loading and saving levels in a level folder and in the installed samples; the silent
# uninstaller, after which only the level the user saved there is left. Then a silent install
# for the current user alone, with the command-line tools on PATH and .lvl files opened with
# Brickyard, and its uninstall, after which nothing of ours is left in the user's folders,
# registry or PATH.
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
# reg_value KEY [NAME]: the value's data ("" when there is none); the default value without NAME.
reg_value() {
  local which=(/ve)
  [ $# -ge 2 ] && which=(/v "$2")
  wine reg query "$1" "${which[@]}" /reg:64 2>/dev/null | tr -d '\r' |
    awk '/REG_(EXPAND_)?SZ/ {sub(/^.*REG_(EXPAND_)?SZ[ \t]*/, ""); print}'
}
level_class() { reg_value 'HKLM\Software\Classes\.lvl'; }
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
at="C:\\$folder_name"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "no version in the uninstall entry"
[ "$(reg_value "$uninstall_key" HelpLink)" = "$at\\Manual.html" ] || fail "no HelpLink to the manual"
[ -n "$(reg_value "$uninstall_key" URLInfoAbout)" ] || fail "no URLInfoAbout"
app_paths='Software\Microsoft\Windows\CurrentVersion\App Paths\brickyard.exe'
[ "$(reg_value "HKLM\\$app_paths")" = "$at\\brickyard.exe" ] || fail "no App Paths entry"
[ "$(reg_value 'HKLM\Software\Brickyard\Capabilities\FileAssociations' .lvl)" = Brickyard.Level ] ||
  fail "no .lvl capability"
[ "$(reg_value 'HKLM\Software\RegisteredApplications' Brickyard)" = 'Software\Brickyard\Capabilities' ] ||
  fail "not among the registered applications (Default apps)"
wine reg query 'HKLM\Software\Classes\.lvl\OpenWithProgids' /v Brickyard.Level /reg:64 >/dev/null 2>&1 ||
  fail "Brickyard is not in .lvl's Open with"
# The manual as a page with its pictures, and the README as plain text with Windows line ends.
grep -q 'src="data:image/png;base64,' "$installed/Manual.html" &&
  grep -q 'Brickyard on Windows' "$installed/Manual.html" ||
  fail "the manual page has no pictures or no Windows chapter"
[ "$(grep -c $'\r$' "$installed/README.txt")" -eq "$(wc -l <"$installed/README.txt")" ] ||
  fail "README.txt has lines without CR LF"
grep -q "Manual.html" "$installed/README.txt" && grep -q "version $version" "$installed/README.txt" ||
  fail "README.txt does not say its version and where the manual is"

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
for key in "HKLM\\$app_paths" 'HKLM\Software\Brickyard' 'HKLM\Software\Classes\Brickyard.Level'; do
  wine reg query "$key" /reg:64 >/dev/null 2>&1 && fail "the uninstaller left $key"
done
[ -z "$(reg_value 'HKLM\Software\RegisteredApplications' Brickyard)" ] ||
  fail "still among the registered applications"
wine reg query 'HKLM\Software\Classes\.lvl\OpenWithProgids' /v Brickyard.Level /reg:64 >/dev/null 2>&1 &&
  fail "Brickyard is left in .lvl's Open with"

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

# For the current user alone, in %LOCALAPPDATA%\Programs\Brickyard, with PATH and .lvl files:
# no key of HKLM, the user's own Start menu, PATH and classes, all given back by the uninstall.
user_uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brickyard'
local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
user_folder=$(winepath -u "$local_app_data\\Programs\\Brickyard" 2>/dev/null)
user_shortcut=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\Brickyard.lnk" 2>/dev/null)
[ -n "$user_folder" ] || fail "no per-user program folder in this prefix"
rm -rf "$user_folder"
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\Tools;%USERPROFILE%\bin' /f >/dev/null 2>&1
path_before=$(reg_value 'HKCU\Environment' Path)
wine "$setup" /S /CurrentUser /LEVELS /PATH >"$work/setup.log" 2>&1 ||
  fail "the per-user installer failed: $(cat "$work/setup.log")"
[ -f "$user_folder/brickyard.exe" ] && [ -f "$user_folder/uninstall.exe" ] ||
  fail "/CurrentUser did not install into %LOCALAPPDATA%\Programs\Brickyard"
wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1 && fail "/CurrentUser wrote the machine's uninstall entry"
[ "$(reg_value "$user_uninstall" InstallLocation)" = "$local_app_data\Programs\Brickyard" ] ||
  fail "no uninstall entry of the user's"
for _ in $(seq 50); do [ -f "$user_shortcut" ] && break; sleep 0.1; done
[ -f "$user_shortcut" ] ||
  fail "no shortcut in the user's Start menu ($user_shortcut): $(ls "$(dirname "$user_shortcut")" 2>&1)"
[ "$(reg_value 'HKCU\Software\Classes\.lvl')" = Brickyard.Level ] || fail "/CurrentUser /LEVELS: .lvl is not Brickyard's"
[ "$(reg_value "HKCU\\$app_paths")" = "$local_app_data\Programs\Brickyard\brickyard.exe" ] ||
  fail "no App Paths entry of the user's"
[ "$(reg_value 'HKCU\Environment' Path)" = "$path_before;$local_app_data\Programs\Brickyard" ] ||
  fail "/PATH: the user's PATH is $(reg_value 'HKCU\Environment' Path)"
[ "$(reg_value 'HKLM\Software\Classes\.lvl')" = Other.Level ] || fail "/CurrentUser changed the machine's .lvl"
wine "$user_folder/brickyard-level.exe" --version | grep -q "^brickyard-level $version" ||
  fail "the per-user brickyard-level does not run"
wine "$user_folder/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the per-user uninstall failed"
for _ in $(seq 300); do [ -e "$user_folder/uninstall.exe" ] || break; sleep 0.1; done
sleep 0.5
[ -e "$user_folder" ] && fail "the per-user uninstall left $(find "$user_folder")"
[ -e "$user_shortcut" ] && fail "the per-user uninstall left the shortcut"
[ "$(reg_value 'HKCU\Environment' Path)" = "$path_before" ] ||
  fail "the user's PATH is $(reg_value 'HKCU\Environment' Path), not as before"
for key in "$user_uninstall" "HKCU\\$app_paths" 'HKCU\Software\Brickyard' \
    'HKCU\Software\Classes\Brickyard.Level' 'HKCU\Software\Classes\.lvl'; do
  wine reg query "$key" /reg:64 >/dev/null 2>&1 && fail "the per-user uninstall left $key"
done
[ -z "$(reg_value 'HKCU\Software\RegisteredApplications' Brickyard)" ] ||
  fail "the per-user uninstall left Brickyard among the registered applications"
wine reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1

wine reg delete 'HKLM\Software\Classes\.lvl' /f /reg:64 >/dev/null 2>&1
rm -rf "$work"
echo "windows installer: installed as the zip, levels saved by the installed host, uninstalled;"
echo "  .lvl files opened with Brickyard only when asked, and given back by the uninstaller;"
echo "  for the current user with PATH and .lvl, uninstalled leaving nothing of ours"
