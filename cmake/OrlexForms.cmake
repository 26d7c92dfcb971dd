# Form layouts as Qt resources of the library that owns the forms.
#
#   orlex_forms(<target> [DIR <folder>] FILES <Class>.ui ...)
#       Compiles the named layouts of <folder> (default: forms/ at the repository root) into
#       <target> as the resources ":/forms/<Class>.ui", where TForm reads its class chain's
#       layouts. Each target lists the layouts of the form classes it owns; a missing file
#       fails the build. A static library's resources are linked into whatever links it.

include_guard(GLOBAL)

function(orlex_forms target)
  cmake_parse_arguments(A "" "DIR" "FILES" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_SOURCE_DIR}/forms)
  endif()
  if(NOT A_FILES)
    message(FATAL_ERROR "orlex_forms(${target}): no layouts listed")
  endif()
  set(layouts "")
  foreach(file IN LISTS A_FILES)
    if(NOT EXISTS ${A_DIR}/${file})
      message(FATAL_ERROR "orlex_forms(${target}): ${A_DIR}/${file} does not exist")
    endif()
    list(APPEND layouts ${A_DIR}/${file})
  endforeach()
  qt_add_resources(${target} "${target}_forms"
    PREFIX "/forms"
    BASE ${A_DIR}
    FILES ${layouts})
endfunction()
