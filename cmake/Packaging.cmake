# Installation into a Linux desktop and the Debian package.
set(SKINLOFT_APP_ID org.skinloft.Skinloft)

if(UNIX AND NOT APPLE)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/res/icons/skinloft-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME ${SKINLOFT_APP_ID}.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/res/linux/${SKINLOFT_APP_ID}.desktop
          DESTINATION share/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/res/linux/${SKINLOFT_APP_ID}.metainfo.xml
          DESTINATION share/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/res/linux/${SKINLOFT_APP_ID}.xml
          DESTINATION share/mime/packages)

  # Debian wants the manual pages compressed, and a copyright file and a
  # changelog beside the package's other documents.
  set(docs ${CMAKE_BINARY_DIR}/package-docs)
  file(MAKE_DIRECTORY ${docs})
  foreach(page skinloft.1 skinloft-cli.1)
    add_custom_command(OUTPUT ${docs}/${page}.gz
      COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/${page} > ${docs}/${page}.gz
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page} VERBATIM)
    list(APPEND compressed ${docs}/${page}.gz)
  endforeach()
  add_custom_command(OUTPUT ${docs}/changelog.gz
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/res/linux/changelog > ${docs}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/res/linux/changelog VERBATIM)
  add_custom_target(package_docs ALL DEPENDS ${compressed} ${docs}/changelog.gz)
  install(FILES ${compressed} DESTINATION share/man/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/res/linux/copyright ${docs}/changelog.gz
          DESTINATION share/doc/skinloft)
elseif(WIN32)
  # Beside the programs, in the installed folder and the portable zip: text
  # files a double click opens, with the line ends Notepad expects.
  configure_file(${PROJECT_SOURCE_DIR}/res/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
else()
  install(FILES docs/skinloft.1 docs/skinloft-cli.1 DESTINATION share/man/man1)
endif()

set(CPACK_PACKAGE_NAME skinloft)
set(CPACK_PACKAGE_VENDOR "The Skinloft developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Skinloft developers <developers@skinloft.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "swap the textures inside ZQM game files")
set(CPACK_PACKAGE_DESCRIPTION
    "Skinloft opens a ZQM file (a sequence of 8-bit palettized textures), lists
its textures, previews one at its true size, exports it to an 8-bit BMP for
editing elsewhere, checks an edited BMP of the same size and writes its
palette and pixels back into the ZQM file in place. skinloft-cli does the
same for scripts and batch work.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://skinloft.org/)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # An installer (NSIS) and a portable zip; the file names per generator
  # are set in WindowsPackageNames.cmake, which CPack reads for each.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SKINLOFT_WINDOWS_ARCH win64)
  else()
    set(SKINLOFT_WINDOWS_ARCH win32)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/WindowsPackageNames.cmake.in
                 ${CMAKE_BINARY_DIR}/WindowsPackageNames.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/WindowsPackageNames.cmake)
  set(CPACK_GENERATOR NSIS ZIP)
  # The product's name as the installer's pages show it.
  set(CPACK_PACKAGE_NAME Skinloft)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Skinloft)
  # The Start-menu shortcut, and the desktop one when its box is ticked.
  set(CPACK_PACKAGE_EXECUTABLES skinloft Skinloft)
  set(CPACK_CREATE_DESKTOP_LINKS skinloft)
  # "Run Skinloft" on the last page. The installer runs as administrator;
  # started by Explorer, the program runs as the user instead, so that it
  # opens the game's files with the user's own rights and takes files
  # dropped from Explorer's windows.
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN skinloft.exe)
  string(APPEND CPACK_NSIS_DEFINES [=[

  !define MUI_FINISHPAGE_RUN_FUNCTION RunSkinloftAsUser
  Function RunSkinloftAsUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\bin\skinloft.exe"'
  FunctionEnd]=])
  # Modern UI gives each framed page the blank subcaption " ", which ends
  # the window's title in a space; each page's Show takes it off again.
  # (MUI_PAGE_FUNCTION_CUSTOM is Modern UI's own hook into every page's
  # functions, with its body as in NSIS 3.08, Debian 12's.)
  string(APPEND CPACK_NSIS_DEFINES [=[

  !macro SKINLOFT_TITLE_WITHOUT_TRAILING_SPACE
    Push $0
    Push $1
    System::Call 'user32::GetWindowTextW(p $HWNDPARENT, w .r0, i ${NSIS_MAX_STRLEN})'
    StrCpy $1 $0 1 -1
    StrCmp $1 " " 0 +3
      StrCpy $0 $0 -1
      System::Call 'user32::SetWindowTextW(p $HWNDPARENT, w r0)'
    Pop $1
    Pop $0
  !macroend
  Function SkinloftCleanTitle
    !insertmacro SKINLOFT_TITLE_WITHOUT_TRAILING_SPACE
  FunctionEnd
  Function un.SkinloftCleanTitle
    !insertmacro SKINLOFT_TITLE_WITHOUT_TRAILING_SPACE
  FunctionEnd
  !macroundef MUI_PAGE_FUNCTION_CUSTOM
  !macro MUI_PAGE_FUNCTION_CUSTOM TYPE
    !if "${TYPE}" == "SHOW"
      !ifdef MUI_UNINSTALLER
        Call un.SkinloftCleanTitle
      !else
        Call SkinloftCleanTitle
      !endif
    !endif
    !ifdef MUI_PAGE_CUSTOMFUNCTION_${TYPE}
      Call "${MUI_PAGE_CUSTOMFUNCTION_${TYPE}}"
      !undef MUI_PAGE_CUSTOMFUNCTION_${TYPE}
    !endif
  !macroend]=])
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  if(SKINLOFT_WINDOWS_ARCH STREQUAL "win64")
    # A 64-bit installer for the 64-bit programs, into the 64-bit folder.
    # First: NSIS sets the target before anything else of the script.
    set(CPACK_NSIS_DEFINES "  Target amd64-unicode\n${CPACK_NSIS_DEFINES}")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  endif()
  set(CPACK_NSIS_DISPLAY_NAME Skinloft)
  set(CPACK_NSIS_PACKAGE_NAME Skinloft)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/icons/skinloft.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/icons/skinloft.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\skinloft.exe)
  set(CPACK_NSIS_URL_INFO_ABOUT https://skinloft.org/)
  # A page offers to put the programs' folder (skinloft-cli) on the PATH.
  set(CPACK_NSIS_MODIFY_PATH ON)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # .zqm files open in Skinloft, with its icon. The commands reach the
  # installer script with their quotes and spaces only if CPack writes its
  # variables as they are.
  set(CPACK_VERBATIM_VARIABLES ON)
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr HKCR ".zqm" "" "Skinloft.ZQM"
  WriteRegStr HKCR "Skinloft.ZQM" "" "ZQM texture file"
  WriteRegStr HKCR "Skinloft.ZQM\DefaultIcon" "" "$INSTDIR\bin\skinloft.exe,0"
  WriteRegStr HKCR "Skinloft.ZQM\shell\open\command" "" '"$INSTDIR\bin\skinloft.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]=])
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  DeleteRegKey HKCR "Skinloft.ZQM"
  ReadRegStr $0 HKCR ".zqm" ""
  StrCmp $0 "Skinloft.ZQM" 0 +2
    DeleteRegKey HKCR ".zqm"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]=])
endif()
include(CPack)
