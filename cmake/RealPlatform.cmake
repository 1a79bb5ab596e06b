# The real platform: ncursesw terminal, POSIX files, the system clock,
# the speaker and the printer.
set(CURSES_NEED_WIDE TRUE)
set(CURSES_NEED_NCURSES TRUE)
find_package(Curses REQUIRED)

# ncursesw and tinfo linked in from their archives (Debian's libncurses-dev
# ships them): the runs without a terminal then never map or bind them.
# The Debian package links them shared, as the distribution's security
# updates of a library must reach every program that uses it.
find_library(KALENDRIX_NCURSESW_ARCHIVE NAMES libncursesw.a)
find_library(KALENDRIX_TINFO_ARCHIVE NAMES libtinfo.a)
if(KALENDRIX_LINK_ARCHIVES AND KALENDRIX_NCURSESW_ARCHIVE AND KALENDRIX_TINFO_ARCHIVE)
  set(KALENDRIX_CURSES_LIBRARIES ${KALENDRIX_NCURSESW_ARCHIVE} ${KALENDRIX_TINFO_ARCHIVE})
else()
  set(KALENDRIX_CURSES_LIBRARIES ${CURSES_LIBRARIES})
  set(KALENDRIX_CURSES_SHARED ON)
endif()

kalendrix_layer(platform_real FOLDER platform/real DEPENDS posix text)
target_include_directories(kalendrix_platform_real PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(kalendrix_platform_real PUBLIC ${KALENDRIX_CURSES_LIBRARIES})
if(KALENDRIX_CURSES_SHARED)
  target_compile_definitions(kalendrix_platform_real PRIVATE KALENDRIX_CURSES_SHARED)
endif()
# Nothing calls into libm, which g++ names on every link: not loaded then.
# Every write() goes through terminal_output.cpp, which holds a frame's
# bytes, the linked-in curses' among them, and sends them in one write.
target_link_options(kalendrix_platform_real INTERFACE -Wl,--as-needed -Wl,--wrap=write)

# Tones through ALSA when its development files are there; without them the
# speaker only rings the terminal bell. libasound is loaded at the first
# tone: only its headers at build time.
find_package(ALSA)
if(ALSA_FOUND)
  target_compile_definitions(kalendrix_platform_real PRIVATE KALENDRIX_HAVE_ALSA)
  target_include_directories(kalendrix_platform_real PRIVATE ${ALSA_INCLUDE_DIRS})
else()
  message(STATUS "ALSA development files not found: the speaker rings the terminal bell only")
endif()

# Printing goes through libcups (Debian ships no pkg-config file for it),
# loaded when the first list is printed: only its headers at build time.
find_package(Cups REQUIRED)
target_include_directories(kalendrix_platform_real PRIVATE ${CUPS_INCLUDE_DIRS})
target_link_libraries(kalendrix_platform_real PRIVATE ${CMAKE_DL_LIBS})
