# The program's layers. Each folder of src/ is a library that sees only its
# own headers and those of the layers it links to, so an include against the
# direction fails to build. The layers are listed at the foot of this file,
# from the ground up; docs/architecture.md draws the picture.

get_filename_component(KALENDRIX_SRC "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)

# Gives target an include root: a folder in the build tree holding links to
# just these paths of src/ (folders or headers), so that the compiler finds
# those and no other header of the program.
function(kalendrix_include_root target scope)
  set(root "${CMAKE_BINARY_DIR}/layers/${target}")
  # Made afresh, so a header a layer no longer exposes is gone.
  file(REMOVE_RECURSE "${root}")
  foreach(path IN LISTS ARGN)
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${KALENDRIX_SRC}/${path}" "${root}/${path}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# kalendrix_layer(<name> [FOLDER <folder>] [DEPENDS <layer>...])
#
# The static library kalendrix_<name> from every .cpp file of src/<folder>/
# (the folder is the name unless given; a main.cpp is a program's, never a
# layer's), exposing that folder's headers. It links to the layers it
# DEPENDS on, and through them to theirs. One folder is one layer.
function(kalendrix_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "DEPENDS")
  if(NOT arg_FOLDER)
    set(arg_FOLDER ${name})
  endif()
  set(target kalendrix_${name})
  file(GLOB sources CONFIGURE_DEPENDS "${KALENDRIX_SRC}/${arg_FOLDER}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  kalendrix_include_root(${target} PUBLIC ${arg_FOLDER})
  foreach(layer IN LISTS arg_DEPENDS)
    target_link_libraries(${target} PUBLIC kalendrix_${layer})
  endforeach()
endfunction()

# The platform's interface, src/platform/*.h. The layers call it; which
# implementation answers is each binary's choice (kalendrix_use_platform),
# linked after every layer.
add_library(kalendrix_platform_interface INTERFACE)
file(GLOB platform_headers CONFIGURE_DEPENDS RELATIVE "${KALENDRIX_SRC}"
  "${KALENDRIX_SRC}/platform/*.h")
kalendrix_include_root(kalendrix_platform_interface INTERFACE ${platform_headers})
add_library(kalendrix_platform INTERFACE)
target_link_libraries(kalendrix_platform INTERFACE kalendrix_platform_interface
  $<TARGET_PROPERTY:KALENDRIX_PLATFORM>)

# Makes target (a program, the tests, a benchmark) run on the platform
# implementation kalendrix_platform_<implementation>: real or memory.
function(kalendrix_use_platform target implementation)
  set_target_properties(${target} PROPERTIES KALENDRIX_PLATFORM kalendrix_platform_${implementation})
endfunction()

# The platform's own folders, one target each. The translation code makes no
# system call (keys, glyphs, colours, tones, the notification tools' words,
# the command line, the date memo), so both implementations share it; the
# library loader is the real one in both, so the tests run the real libical.
# The system's devices are cut by subject in cmake/RealPlatform.cmake.
kalendrix_layer(platform_translation FOLDER platform/translation DEPENDS platform_interface)
kalendrix_layer(platform_libraries FOLDER platform/libraries DEPENDS platform_interface)
target_link_libraries(kalendrix_platform_libraries PRIVATE ${CMAKE_DL_LIBS})
# The system's time-zone rules, which the tests choose with TZ as users do.
kalendrix_layer(platform_zone FOLDER platform/zone DEPENDS platform_interface)
# The in-memory platform for tests; it parses arguments as the real one does.
kalendrix_layer(platform_memory FOLDER platform/memory
  DEPENDS platform_interface platform_translation platform_libraries platform_zone text)

# The program: plain C++ on values the run owns, no system headers. The
# screen kit and field editor sit below help, which the forms and lists
# open with F1.
kalendrix_layer(text)
kalendrix_layer(store DEPENDS platform text)
kalendrix_layer(dates DEPENDS store)
kalendrix_layer(kit DEPENDS dates)
kalendrix_layer(help DEPENDS kit)
kalendrix_layer(screens DEPENDS help)
kalendrix_layer(lists DEPENDS screens)
# What the command line does besides the full-screen run: no screens.
kalendrix_layer(cli DEPENDS dates)
# JSON for --json: nlohmann/json, header-only.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(kalendrix_cli PRIVATE nlohmann_json::nlohmann_json)
# iCalendar export and import: no screens either. libical is called through
# a table filled at the first import (icalendar/ical_library.h): only its
# headers at build time.
kalendrix_layer(icalendar DEPENDS dates)
find_path(LIBICAL_INCLUDE_DIR libical/ical.h REQUIRED DOC "libical headers (libical-dev)")
target_include_directories(kalendrix_icalendar PUBLIC ${LIBICAL_INCLUDE_DIR})
# The two-way sync with a vdir, above the iCalendar code it reads and
# writes items with.
kalendrix_layer(sync DEPENDS icalendar)
kalendrix_layer(shell DEPENDS lists cli sync)
