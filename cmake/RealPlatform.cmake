# The real platform, one folder of src/platform/ for each subject the system
# serves: files, the process (its streams, signals, environment, children
# and notifications), the clock, the terminal, sound and printing. The
# libraries each loads when its job first comes (ncursesw, ALSA, CUPS,
# libacl) are only headers at build time.
kalendrix_layer(platform_files FOLDER platform/files DEPENDS platform_interface platform_libraries)
# POSIX ACLs, kept across a save; libacl is loaded at the first save, so
# only its headers at build time (the tests call it themselves).
find_path(ACL_INCLUDE_DIR acl/libacl.h REQUIRED)
find_library(ACL_LIBRARY NAMES acl REQUIRED)
target_include_directories(kalendrix_platform_files PRIVATE ${ACL_INCLUDE_DIR})

kalendrix_layer(platform_process FOLDER platform/process
  DEPENDS platform_interface platform_translation)
kalendrix_layer(platform_clock FOLDER platform/clock DEPENDS platform_interface platform_translation)
# The zone's rules are the system's in both implementations (cmake/Layers.cmake).

# ncursesw (with tinfo) is loaded when the full screen starts: only its
# headers at build time, so the runs without a terminal never map or bind it.
set(CURSES_NEED_WIDE TRUE)
set(CURSES_NEED_NCURSES TRUE)
find_package(Curses REQUIRED)
kalendrix_layer(platform_terminal FOLDER platform/terminal
  DEPENDS platform_process platform_clock platform_libraries platform_translation text)
target_include_directories(kalendrix_platform_terminal PRIVATE ${CURSES_INCLUDE_DIRS})

# Tones through ALSA when its development files are there; without them the
# speaker only rings the terminal bell. libasound is loaded at the first
# tone: only its headers at build time.
kalendrix_layer(platform_sound FOLDER platform/sound
  DEPENDS platform_terminal platform_libraries platform_translation)
find_package(ALSA)
if(ALSA_FOUND)
  target_compile_definitions(kalendrix_platform_sound PRIVATE KALENDRIX_HAVE_ALSA)
  target_include_directories(kalendrix_platform_sound PRIVATE ${ALSA_INCLUDE_DIRS})
else()
  message(STATUS "ALSA development files not found: the speaker rings the terminal bell only")
endif()

# Printing goes through libcups (Debian ships no pkg-config file for it),
# loaded when the first list is printed: only its headers at build time.
kalendrix_layer(platform_printing FOLDER platform/printing
  DEPENDS platform_files platform_libraries)
find_package(Cups REQUIRED)
target_include_directories(kalendrix_platform_printing PRIVATE ${CUPS_INCLUDE_DIRS})

# What kalendrix_use_platform(<target> real) links.
add_library(kalendrix_platform_real INTERFACE)
target_link_libraries(kalendrix_platform_real INTERFACE kalendrix_platform_sound
  kalendrix_platform_printing kalendrix_platform_terminal kalendrix_platform_files
  kalendrix_platform_process kalendrix_platform_clock kalendrix_platform_zone
  kalendrix_platform_libraries
  kalendrix_platform_translation)
# Nothing calls into libm, which g++ names on every link: not loaded then.
target_link_options(kalendrix_platform_real INTERFACE -Wl,--as-needed)
