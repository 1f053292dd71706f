# cmake -DROOT=<repository> -DCLANG_FORMAT=<clang-format-14> -P CheckFormat.cmake
# Fails when clang-format would change a tracked C++ file (untracked ones too, outside a git checkout).
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${ROOT}/.git")
  execute_process(COMMAND ${GIT_EXECUTABLE} ls-files --cached --others --exclude-standard
                          -- "*.h" "*.hpp" "*.cpp" "*.inc"
                  WORKING_DIRECTORY "${ROOT}" OUTPUT_VARIABLE listed RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${ROOT}")
  endif()
  string(REPLACE "\n" ";" files "${listed}")
else()
  set(files "")
  foreach(top client platform protocol server tests bench fuzz tools)
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.cpp"
         "${ROOT}/${top}/*.inc")
    list(APPEND files ${found})
  endforeach()
endif()
set(existing "")
foreach(f IN LISTS files)
  if(NOT f STREQUAL "" AND EXISTS "${ROOT}/${f}")
    list(APPEND existing "${f}")
  endif()
endforeach()
set(files ${existing})
list(LENGTH files count)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} WORKING_DIRECTORY "${ROOT}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-format would change the files above; run clang-format-14 -i on them")
endif()
message(STATUS "${count} files as clang-format leaves them")
