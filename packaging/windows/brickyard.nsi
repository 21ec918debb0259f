; The Brickyard installer for 64-bit Windows. make windows runs it through
; windows_packages.cmake:
;   makensis -DVERSION=1.0.0 -DFOLDER=stage/brickyard-1.0.0-win64 -DLISTS=nsis \
;            -DICON=brickyard.ico -DOUTFILE=brickyard-1.0.0-win64-setup.exe [-DURL=...] brickyard.nsi
; LISTS holds install.nsh and uninstall.nsh, the folder's files by name, so the uninstaller
; removes what was installed and nothing else.
; For all users (Program Files, the default where the user may) or for the current user alone
; (%LOCALAPPDATA%\Programs\Brickyard, no administrator rights), chosen on a page or with
; /AllUsers or /CurrentUser. Silent: setup.exe /S [/AllUsers | /CurrentUser] [/LEVELS] [/PATH]
; [/D=FOLDER], and uninstall.exe /S. /LEVELS ticks "Open .lvl files with Brickyard", /PATH
; "Add the command-line tools to PATH", for a silent install too.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brickyard"
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\brickyard.exe"
!define CAPABILITIES_KEY "Software\Brickyard\Capabilities"
!define LEVEL_CLASS "Brickyard.Level"
!define SYSTEM_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!ifndef URL
  !define URL ""
!endif

; Administrator rights where the user has them (all users), none needed for the user alone.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Brickyard"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_NOUNINSTALL  ; the uninstaller finds its own kind (un.onInit)
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include WinMessages.nsh
; StrStr is declared by MultiUser.nsh, for its command line.
${Using:StrFunc} UnStrRep

Name "Brickyard ${VERSION}"
OutFile "${OUTFILE}"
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
!define MUI_WELCOMEPAGE_TEXT "This will install Brickyard ${VERSION}, the level editor for a \
    brick-breaking game, with its headless host, its level tool, the sample brick library and \
    the manual.$\r$\n$\r$\nIt can be installed for every user of this computer or for you alone, \
    which needs no administrator rights.$\r$\n$\r$\n$_CLICK"
!define MUI_FINISHPAGE_RUN "$INSTDIR\brickyard.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run Brickyard"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Manual.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the manual"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FOLDER}/LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The PATH of this kind of install: the user's own, or the system's for all users.
!macro ReadPathVariable out
  ${If} $MultiUser.InstallMode == "AllUsers"
    ReadRegStr ${out} HKLM "${SYSTEM_ENVIRONMENT}" "Path"
  ${Else}
    ReadRegStr ${out} HKCU "Environment" "Path"
  ${EndIf}
!macroend

Section "Brickyard" SectionPrograms
  SectionIn RO
  !include "${LISTS}/install.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Brickyard.lnk" "$INSTDIR\brickyard.exe" "" \
      "$INSTDIR\brickyard.exe" 0 SW_SHOWNORMAL "" "Brickyard level editor"

  ; SHCTX: HKLM for all users, HKCU for the user alone.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Brickyard"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "the Brickyard developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brickyard.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\Manual.html"
  !if "${URL}" != ""
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  !else
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "$INSTDIR\README.txt"
  !endif
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Win+R "brickyard" and ShellExecute find the editor by its name.
  WriteRegStr SHCTX "${APP_PATHS_KEY}" "" "$INSTDIR\brickyard.exe"
  WriteRegStr SHCTX "${APP_PATHS_KEY}" "Path" "$INSTDIR"

  ; Levels open with Brickyard from "Open with", and Default apps lists it for .lvl files.
  WriteRegStr SHCTX "Software\Classes\${LEVEL_CLASS}" "" "Brickyard level"
  WriteRegStr SHCTX "Software\Classes\${LEVEL_CLASS}\DefaultIcon" "" "$INSTDIR\brickyard.exe,0"
  WriteRegStr SHCTX "Software\Classes\${LEVEL_CLASS}\shell\open\command" "" \
      '"$INSTDIR\brickyard.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.lvl\OpenWithProgids" "${LEVEL_CLASS}" ""
  WriteRegStr SHCTX "${CAPABILITIES_KEY}" "ApplicationName" "Brickyard"
  WriteRegStr SHCTX "${CAPABILITIES_KEY}" "ApplicationDescription" \
      "The level editor for a brick-breaking game"
  WriteRegStr SHCTX "${CAPABILITIES_KEY}\FileAssociations" ".lvl" "${LEVEL_CLASS}"
  WriteRegStr SHCTX "Software\RegisteredApplications" "Brickyard" "${CAPABILITIES_KEY}"
SectionEnd

; Unticked unless chosen: another program may own .lvl files. Its class is kept, to be put
; back by the uninstaller.
Section /o "Open .lvl files with Brickyard" SectionLevels
  ReadRegStr $0 SHCTX "Software\Classes\.lvl" ""
  ${If} $0 != "${LEVEL_CLASS}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "LevelClassBefore" $0
  ${EndIf}
  WriteRegStr SHCTX "Software\Classes\.lvl" "" "${LEVEL_CLASS}"
SectionEnd

; The folder at the end of PATH, once. NSIS strings hold 1024 characters: a PATH that long is
; left as it is (and said), never cut short.
Section /o "Add the command-line tools to PATH" SectionPath
  ClearErrors
  !insertmacro ReadPathVariable $0
  StrLen $1 $0
  StrLen $2 $INSTDIR
  IntOp $1 $1 + $2
  ${If} $1 >= 1000
    DetailPrint "PATH is too long to be changed here: add $INSTDIR to it by hand"
    MessageBox MB_OK|MB_ICONINFORMATION "PATH is too long for the installer to change it \
        safely. Add $INSTDIR to it by hand to run brickyard-level and brickyard-headless \
        from any folder." /SD IDOK
  ${Else}
    ${StrStr} $3 ";$0;" ";$INSTDIR;"
    ${If} $3 == ""
      ${If} $0 == ""
        StrCpy $0 "$INSTDIR"
      ${Else}
        StrCpy $0 "$0;$INSTDIR"
      ${EndIf}
      ${If} $MultiUser.InstallMode == "AllUsers"
        WriteRegExpandStr HKLM "${SYSTEM_ENVIRONMENT}" "Path" $0
      ${Else}
        WriteRegExpandStr HKCU "Environment" "Path" $0
      ${EndIf}
      WriteRegStr SHCTX "${UNINSTALL_KEY}" "PathAdded" "$INSTDIR"
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}
SectionEnd

Section "-Notify"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The install's kind (and so SHCTX and $SMPROGRAMS) from the page or the command line, the
; registry's 64-bit view, a folder from /D kept over the kind's own.
Function .onInit
  SetRegView 64
  StrCpy $9 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $9 != ""
    StrCpy $INSTDIR $9
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/LEVELS" $2
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionLevels} ${SF_SELECTED}
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/PATH" $2
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionPrograms} \
      "The editor, the headless host, the level tool, the sample library and the manual."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionLevels} \
      "Double-clicking a .lvl file opens Brickyard in that level's folder."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionPath} \
      "brickyard-level and brickyard-headless run from any folder in a command prompt."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; The uninstaller takes the kind of install that put it in its folder.
Var UninstallMode
Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
    StrCpy $UninstallMode "AllUsers"
  ${Else}
    SetShellVarContext current
    StrCpy $UninstallMode "CurrentUser"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  !include "${LISTS}/uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Brickyard.lnk"

  ; PATH without the folder, where the installer put it.
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "PathAdded"
  ${If} $1 != ""
    ${If} $UninstallMode == "AllUsers"
      ReadRegStr $0 HKLM "${SYSTEM_ENVIRONMENT}" "Path"
    ${Else}
      ReadRegStr $0 HKCU "Environment" "Path"
    ${EndIf}
    StrCpy $0 ";$0;"
    ${UnStrRep} $0 $0 ";$1;" ";"
    ; The separators added around it again.
    StrCpy $2 $0 1 -1
    ${If} $2 == ";"
      StrCpy $0 $0 -1
    ${EndIf}
    StrCpy $0 $0 "" 1
    ${If} $UninstallMode == "AllUsers"
      WriteRegExpandStr HKLM "${SYSTEM_ENVIRONMENT}" "Path" $0
    ${ElseIf} $0 == ""
      DeleteRegValue HKCU "Environment" "Path"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" $0
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}

  ; The .lvl association, only where it is still ours.
  ReadRegStr $0 SHCTX "Software\Classes\.lvl" ""
  ${If} $0 == "${LEVEL_CLASS}"
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "LevelClassBefore"
    ${If} $1 == ""
      DeleteRegValue SHCTX "Software\Classes\.lvl" ""
    ${Else}
      WriteRegStr SHCTX "Software\Classes\.lvl" "" $1
    ${EndIf}
  ${EndIf}
  DeleteRegValue SHCTX "Software\Classes\.lvl\OpenWithProgids" "${LEVEL_CLASS}"
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\Classes\.lvl\OpenWithProgids"
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\Classes\.lvl"
  DeleteRegKey SHCTX "Software\Classes\${LEVEL_CLASS}"
  DeleteRegValue SHCTX "Software\RegisteredApplications" "Brickyard"
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\RegisteredApplications"
  DeleteRegKey SHCTX "Software\Brickyard"
  DeleteRegKey SHCTX "${APP_PATHS_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
