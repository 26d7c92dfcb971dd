# The layer rule of docs/architecture.md held by the link graph (tools/check-layers holds it on
# the include lines).
#
#   orlex_layer_link_check(<target>)
#       Links every object of the static library <target> (whole archive) into a shared library
#       of its own with nothing but what <target> links, and -z defs: a unit of <target> that
#       calls into a library its layer may not use, and so does not link, fails the build
#       there with an undefined reference, though a program that links both would link. Each
#       subsystem's library has one (layer-checks/lib<target>_layer_check.so, never loaded).
#       Not in the sanitizer and fuzz builds, whose runtimes leave symbols to the program.
#   orlex_write_link_graph(<file>)
#       Writes the link graph of the targets defined so far in the tree to <file>, one target a
#       line: name, type, folder from the checkout, and the names it links, tab-separated (the
#       names space-separated). tools/check-layers --links reads it.

include_guard(GLOBAL)

function(orlex_layer_link_check target)
  if(ORLEX_SANITIZE OR ORLEX_FUZZ)
    return()
  endif()
  set(empty ${CMAKE_BINARY_DIR}/layer-checks/LayerCheck.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// The layer checks link whole static libraries; this unit adds nothing.\n")
  endif()
  set(check ${target}_layer_check)
  add_library(${check} SHARED ${empty})
  target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  target_link_options(${check} PRIVATE -Wl,-z,defs)
  set_target_properties(${check} PROPERTIES
    LINKER_LANGUAGE CXX
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-checks)
endfunction()

function(_orlex_graph_folder out folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  set(lines "")
  file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${folder})
  if(where STREQUAL "")
    set(where ".")
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    list(REMOVE_DUPLICATES links)
    list(JOIN links " " joined)
    string(APPEND lines "${target}\t${type}\t${where}\t${joined}\n")
  endforeach()
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _orlex_graph_folder(more ${child})
    string(APPEND lines "${more}")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(orlex_write_link_graph file)
  _orlex_graph_folder(text ${CMAKE_SOURCE_DIR})
  file(WRITE ${file} "${text}")
endfunction()
