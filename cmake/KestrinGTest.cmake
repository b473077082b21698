# GoogleTest for the tests: the installed package on the build machine, or,
# when cross-building (Windows with mingw-w64), the sources Debian ships in
# /usr/src/googletest built with the same toolchain.
# Provides GTest::gtest, GTest::gtest_main, GTest::gmock and GTest::gmock_main.
if(TARGET GTest::gtest)
  return()
endif()

set(KESTRIN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources used when cross-building")
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${KESTRIN_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
