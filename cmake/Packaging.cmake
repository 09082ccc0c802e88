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
include(CPack)
