# The sources of one subsystem, src/<sub>/*.cpp, as the program builds them:
# without the program's entry point (calculos.cpp), and of the two
# operating-system sources only the target's (_posix or _windows). The
# program's libraries, the benchmarks' copies of the model and the fuzz
# targets all take their sources from here.
set(TERVOL_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH TERVOL_ROOT)

function(tervol_sources sub out)
  file(GLOB sources CONFIGURE_DEPENDS ${TERVOL_ROOT}/src/${sub}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/calculos\\.cpp$")
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
