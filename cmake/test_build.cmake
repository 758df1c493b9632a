# The test programs' own code is compiled at -O1: they are most of a clean build's compile time and
# nobody steps through them in a debugger. The program's libraries they link keep -O2 and their line
# tables, so the tests still run the code users get. The test programs are linked by lld
# (scripts/install-deps.sh) where it is present. The program and its import worker keep the default
# linker: linked by lld, the worker came to load ICU, which its lean start must not.
if(NOT VX_BUILD_TESTS)
  return()
endif()

# Every test program: the two suites and the screen-test programs (named *_screen_tests).
get_property(vx_top_targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
set(VX_TEST_PROGRAMS)
foreach(target IN LISTS vx_top_targets)
  if(target MATCHES "^vx_(core|app)_tests$" OR target MATCHES "_screen_tests$")
    list(APPEND VX_TEST_PROGRAMS ${target})
  endif()
endforeach()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VX_HAVE_LLD)
foreach(target IN LISTS VX_TEST_PROGRAMS)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
  if(VX_HAVE_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
endforeach()
