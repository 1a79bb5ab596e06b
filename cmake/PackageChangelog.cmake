# Run by CPack as it stages the Debian package (CPACK_INSTALL_SCRIPTS): the
# Debian changelog, compressed as Debian keeps it, goes into the package
# only; make install has no use for it.
set(compressed "${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian.gz")
execute_process(COMMAND gzip -9n -c "${CPACK_KALENDRIX_CHANGELOG}"
  OUTPUT_FILE "${compressed}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${CPACK_KALENDRIX_CHANGELOG}")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${CPACK_KALENDRIX_DOCDIR}" TYPE FILE
  FILES "${compressed}")
