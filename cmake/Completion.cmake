# Shell completion. bash-completion finds share/bash-completion/completions
# under /usr, /usr/local and ~/.local alike. zsh searches Debian's
# vendor-completions under /usr only, and site-functions under /usr/local:
# the folder follows the prefix the install is made for (also under
# `cmake --install --prefix` and CPack), unless KALENDRIX_ZSH_COMPLETION_DIR
# names one.
set(KALENDRIX_ZSH_COMPLETION_DIR "" CACHE STRING
  "Where the zsh completion goes, relative to the install prefix or absolute; empty: \
share/zsh/vendor-completions for the prefix /usr, share/zsh/site-functions otherwise")

set(completion ${PROJECT_SOURCE_DIR}/completion)
install(FILES ${completion}/kalendrix.bash RENAME kalendrix
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(CODE "
  set(zsh_dir \"${KALENDRIX_ZSH_COMPLETION_DIR}\")
  if(NOT zsh_dir AND CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(zsh_dir \"${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions\")
  elseif(NOT zsh_dir)
    set(zsh_dir \"${CMAKE_INSTALL_DATADIR}/zsh/site-functions\")
  endif()
  if(NOT IS_ABSOLUTE \"\${zsh_dir}\")
    set(zsh_dir \"\${CMAKE_INSTALL_PREFIX}/\${zsh_dir}\")
  endif()
  file(INSTALL DESTINATION \"\${zsh_dir}\" TYPE FILE FILES \"${completion}/_kalendrix\")
")
