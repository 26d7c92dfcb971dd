# Form layouts as Qt resources of the library that owns the forms.
#
#   orlex_forms(<target> [DIR <folder>])
#       Compiles every <folder>/*.ui (default: forms/ beside the target's CMakeLists.txt) into
#       <target> as the resources ":/forms/<ClassName>.ui", where TForm reads its class chain's
#       layouts. A static library's resources are linked into whatever links the library.

include_guard(GLOBAL)

function(orlex_forms target)
  cmake_parse_arguments(A "" "DIR" "" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR}/forms)
  endif()
  file(GLOB layouts CONFIGURE_DEPENDS ${A_DIR}/*.ui)
  if(NOT layouts)
    return()
  endif()
  qt_add_resources(${target} "${target}_forms"
    PREFIX "/forms"
    BASE ${A_DIR}
    FILES ${layouts})
endfunction()
