# The systemd user units of the daily notification. The service is written
# at install time, so that its ExecStart names the binary where this
# install puts it, also under `cmake --install --prefix` and CPack.
# lib/systemd/user under the prefix is where systemd looks for both /usr
# and /usr/local; for a prefix of ~/.local use share/systemd/user.
set(KALENDRIX_USER_UNIT_DIR "lib/systemd/user" CACHE STRING
  "Where the systemd user units go: relative to the install prefix, or absolute")

set(KALENDRIX_UNIT_SOURCE ${PROJECT_SOURCE_DIR}/systemd)
set(KALENDRIX_UNIT_BUILD ${PROJECT_BINARY_DIR}/systemd)
install(CODE "
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_BINDIR}\")
    set(KALENDRIX_BINARY \"${CMAKE_INSTALL_BINDIR}/kalendrix\")
  else()
    set(KALENDRIX_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kalendrix\")
  endif()
  configure_file(\"${KALENDRIX_UNIT_SOURCE}/kalendrix-notify.service.in\"
                 \"${KALENDRIX_UNIT_BUILD}/kalendrix-notify.service\" @ONLY)
")
install(FILES ${KALENDRIX_UNIT_BUILD}/kalendrix-notify.service
              ${KALENDRIX_UNIT_SOURCE}/kalendrix-notify.timer
        DESTINATION ${KALENDRIX_USER_UNIT_DIR})
