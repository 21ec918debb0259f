; The Brickyard installer for 64-bit Windows. make windows runs it through
; windows_packages.cmake:
;   makensis -DVERSION=1.0.0 -DFOLDER=stage/brickyard-1.0.0-win64 -DLISTS=nsis \
;            -DICON=brickyard.ico -DOUTFILE=brickyard-1.0.0-win64-setup.exe brickyard.nsi
; LISTS holds install.nsh and uninstall.nsh, the folder's files by name, so the uninstaller
; removes what was installed and nothing else. Silent: setup.exe /S [/D=FOLDER], and
; uninstall.exe /S. /LEVELS ticks "Open .lvl files with Brickyard", for a silent install too.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brickyard"
!define LEVEL_CLASS "Brickyard.Level"

Name "Brickyard ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Brickyard"
BrandingText "Brickyard ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Brickyard"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Brickyard ${VERSION} setup"
VIAddVersionKey "CompanyName" "the Brickyard developers"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 the Brickyard developers, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_LICENSE "${FOLDER}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The uninstaller sees what the installer saw.
Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Brickyard" SectionPrograms
  SectionIn RO
  !include "${LISTS}/install.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Brickyard.lnk" "$INSTDIR\brickyard.exe" "" \
      "$INSTDIR\brickyard.exe" 0 SW_SHOWNORMAL "" "Brickyard level editor"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Brickyard"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the Brickyard developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brickyard.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Unticked unless chosen: another program may own .lvl files. Its class is kept, to be put
; back by the uninstaller.
Section /o "Open .lvl files with Brickyard" SectionLevels
  ReadRegStr $0 HKLM "Software\Classes\.lvl" ""
  ${If} $0 != "${LEVEL_CLASS}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "LevelClassBefore" $0
  ${EndIf}
  WriteRegStr HKLM "Software\Classes\${LEVEL_CLASS}" "" "Brickyard level"
  WriteRegStr HKLM "Software\Classes\${LEVEL_CLASS}\DefaultIcon" "" "$INSTDIR\brickyard.exe,0"
  WriteRegStr HKLM "Software\Classes\${LEVEL_CLASS}\shell\open\command" "" \
      '"$INSTDIR\brickyard.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.lvl" "" "${LEVEL_CLASS}"
  WriteRegStr HKLM "Software\Classes\.lvl\OpenWithProgids" "${LEVEL_CLASS}" ""
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; After the sections, which it names. For every user: the programs under Program Files, the
; shortcut in the common Start menu, the registry's 64-bit view.
Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; An earlier installation's folder, where it was put.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $INSTDIR == "$PROGRAMFILES64\Brickyard"
    StrCpy $INSTDIR $0
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/LEVELS" $2
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionLevels} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionPrograms} \
      "The editor, the headless host, the level tool, the sample library and the manual."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionLevels} \
      "Double-clicking a .lvl file opens Brickyard in that level's folder."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  !include "${LISTS}/uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Brickyard.lnk"

  ; The .lvl association, only where it is still ours.
  ReadRegStr $0 HKLM "Software\Classes\.lvl" ""
  ${If} $0 == "${LEVEL_CLASS}"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "LevelClassBefore"
    ${If} $1 == ""
      DeleteRegValue HKLM "Software\Classes\.lvl" ""
    ${Else}
      WriteRegStr HKLM "Software\Classes\.lvl" "" $1
    ${EndIf}
  ${EndIf}
  DeleteRegValue HKLM "Software\Classes\.lvl\OpenWithProgids" "${LEVEL_CLASS}"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "Software\Classes\.lvl\OpenWithProgids"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "Software\Classes\.lvl"
  DeleteRegKey HKLM "Software\Classes\${LEVEL_CLASS}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
