# Compiler settings shared by every target of the project.

find_program(TP_CCACHE ccache)
if(TP_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${TP_CCACHE}")
endif()

add_library(tp_warnings INTERFACE)
target_compile_options(tp_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wimplicit-fallthrough)
# GCC 12 reports false -Wrestrict overlaps inside libstdc++'s string concatenation at -O2 and above.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tp_warnings INTERFACE -Wno-restrict)
endif()
if(TP_WERROR)
  target_compile_options(tp_warnings INTERFACE -Werror)
endif()

if(TP_SANITIZE)
  string(REPLACE ";" "," _tp_sanitizers "${TP_SANITIZE}")
  add_compile_options(-fsanitize=${_tp_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_tp_sanitizers})
endif()

# Fuzz builds: every library is instrumented for coverage, so the fuzzers see into the code they call.
if(TP_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
