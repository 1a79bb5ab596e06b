# Removes the files that an install listed in its manifest, the folders of
# kalendrix's own (share/doc/kalendrix and those in it) once they are empty, and the folders
# the install made (FOLDERS lists them, deepest first) once they are empty;
# a folder that was there before, or that holds another program's files
# now, stays.
#
#   cmake -DMANIFEST=build-program/installed-files.txt \
#     -DFOLDERS=build-program/installed-folders.txt -P cmake/Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(STATUS "Nothing to uninstall: ${MANIFEST} does not exist (no make install from this tree)")
  return()
endif()

file(STRINGS "${MANIFEST}" installed)
set(left "")
foreach(path IN LISTS installed)
  if(NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}")
    message(STATUS "Already gone: ${path}")
    continue()
  endif()
  file(REMOVE "${path}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    list(APPEND left "${path}")
    continue()
  endif()
  message(STATUS "Removed: ${path}")
  # share/doc/kalendrix and the folders in it are kalendrix's alone, even
  # when an earlier install made them and this one's list does not name them.
  get_filename_component(folder "${path}" DIRECTORY)
  while(folder MATCHES "/share/doc/kalendrix(/[^/]+)*$")
    file(GLOB rest "${folder}/*" "${folder}/.*")
    if(rest OR IS_SYMLINK "${folder}")
      break()
    endif()
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE kept ERROR_QUIET)
    if(kept)
      break()
    endif()
    message(STATUS "Removed: ${folder}/")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()

if(EXISTS "${FOLDERS}")
  file(STRINGS "${FOLDERS}" made)
  # rmdir takes only an empty folder, never a link, whatever came meanwhile.
  foreach(folder IN LISTS made)
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE kept ERROR_QUIET)
    if(NOT kept)
      message(STATUS "Removed: ${folder}/")
    endif()
  endforeach()
endif()

if(left)
  list(JOIN left "\n  " listed)
  message(FATAL_ERROR "Could not remove (run as the user who installed them, root for a "
                      "system prefix):\n  ${listed}")
endif()
file(REMOVE "${MANIFEST}" "${FOLDERS}")
