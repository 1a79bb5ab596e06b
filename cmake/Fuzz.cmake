# Builds the data-file fuzzer with clang in its own build directory and runs
# it for a minute as one CTest entry. New inputs it finds go to the build
# directory, never into the seed corpus in the source tree.
include(ExternalProject)
find_program(KALENDRIX_CLANGXX NAMES clang++ clang++-14 REQUIRED)

set(FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(kalendrix_fuzz
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/fuzz
  BINARY_DIR ${FUZZ_DIR}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${KALENDRIX_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DKALENDRIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

set(KALENDRIX_FUZZER ${FUZZ_DIR}/data_file_fuzz)
file(MAKE_DIRECTORY ${FUZZ_DIR}/found)
add_test(NAME fuzz_data_file
  COMMAND ${KALENDRIX_FUZZER} -max_total_time=60 -max_len=8192 -timeout=10 -print_final_stats=1
          -dict=${PROJECT_SOURCE_DIR}/tests/fuzz/data_file.dict
          -artifact_prefix=${FUZZ_DIR}/ ${FUZZ_DIR}/found ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus)
set_tests_properties(fuzz_data_file PROPERTIES TIMEOUT 180 LABELS fuzz)
