# GoogleTest for the tests: the installed package, or GoogleTest's sources
# built with the project's own compiler. Cross-builds (Windows with mingw-w64)
# take the sources Debian ships in /usr/src/googletest; elsewhere, e.g. with
# Visual Studio, -DKESTRIN_GTEST_SOURCE=<a googletest checkout> does the same.
# Provides GTest::gtest, GTest::gtest_main, GTest::gmock and GTest::gmock_main,
# or none of them, with a message, when GoogleTest is not there.
if(TARGET GTest::gtest)
  return()
endif()

if(CMAKE_CROSSCOMPILING)
  set(default_source /usr/src/googletest)
else()
  set(default_source "")
endif()
set(KESTRIN_GTEST_SOURCE "${default_source}" CACHE PATH "GoogleTest sources to build with the project (empty: use the installed package)")
set(gtest_missing "the tests in tests/ are skipped (tools/install-deps base installs GoogleTest)")
if(KESTRIN_GTEST_SOURCE AND NOT EXISTS ${KESTRIN_GTEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources in ${KESTRIN_GTEST_SOURCE}: ${gtest_missing}")
elseif(KESTRIN_GTEST_SOURCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Visual Studio: GoogleTest takes the same C runtime DLL as the project.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${KESTRIN_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found: ${gtest_missing}")
  endif()
endif()
