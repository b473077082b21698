# Kestrin's icon, drawn at build time by tools/make-icon.py into the build
# tree (nothing binary is kept in the repository).
#
#   include(${PROJECT_SOURCE_DIR}/cmake/KestrinIcon.cmake)
#   kestrin_icon(ICO ico_path PNGS png_paths)
#   add_dependencies(my_program kestrin_icon)
#
# ICO receives the path of Kestrin.ico (48, 32 and 16 px at 4, 8 and 24 bits
# per pixel); PNGS the list kestrin-48.png, kestrin-256.png. The custom target
# kestrin_icon makes them and is defined once, however often this is called.
function(kestrin_icon)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "ICO;PNGS" "")
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/make-icon.py)
  set(dir ${PROJECT_BINARY_DIR}/icon)
  set(ico ${dir}/Kestrin.ico)
  set(png_sizes 48 256)
  set(pngs "")
  foreach(size IN LISTS png_sizes)
    list(APPEND pngs ${dir}/kestrin-${size}.png)
  endforeach()

  if(NOT TARGET kestrin_icon)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_custom_command(
      OUTPUT ${ico} ${pngs}
      COMMAND Python3::Interpreter ${script} --ico ${ico} --png-dir ${dir} --png-sizes ${png_sizes}
      DEPENDS ${script}
      COMMENT "Drawing Kestrin's icon"
      VERBATIM)
    add_custom_target(kestrin_icon DEPENDS ${ico} ${pngs})
  endif()

  if(arg_ICO)
    set(${arg_ICO} ${ico} PARENT_SCOPE)
  endif()
  if(arg_PNGS)
    set(${arg_PNGS} ${pngs} PARENT_SCOPE)
  endif()
endfunction()
