# Chooses the line editor through which typed lines are read on a terminal:
# GNU readline, else libedit's readline interface, else none (plain reading).
# Defines the INTERFACE target koruvex_line_editor, which carries the
# library and one of KORUVEX_GNU_READLINE / KORUVEX_LIBEDIT.

set(KORUVEX_LINE_EDITOR "auto" CACHE STRING
    "Line editor for typed lines: auto, readline, libedit or none")
set_property(CACHE KORUVEX_LINE_EDITOR PROPERTY STRINGS auto readline libedit none)
if(NOT KORUVEX_LINE_EDITOR MATCHES "^(auto|readline|libedit|none)$")
  message(FATAL_ERROR "KORUVEX_LINE_EDITOR must be auto, readline, libedit or none, not '${KORUVEX_LINE_EDITOR}'")
endif()

add_library(koruvex_line_editor INTERFACE)
set(koruvex_editor_found FALSE)

# Uses the editor `choice` when it is wanted and no editor was chosen yet;
# stops when it was asked for by name and is missing.
function(koruvex_try_line_editor choice title header library definition package)
  if(koruvex_editor_found OR NOT KORUVEX_LINE_EDITOR MATCHES "^(auto|${choice})$")
    return()
  endif()
  string(TOUPPER ${choice} upper)
  find_path(KORUVEX_${upper}_INCLUDE_DIR ${header})
  find_library(KORUVEX_${upper}_LIBRARY ${library})
  if(KORUVEX_${upper}_INCLUDE_DIR AND KORUVEX_${upper}_LIBRARY)
    target_include_directories(koruvex_line_editor SYSTEM INTERFACE ${KORUVEX_${upper}_INCLUDE_DIR})
    target_link_libraries(koruvex_line_editor INTERFACE ${KORUVEX_${upper}_LIBRARY})
    target_compile_definitions(koruvex_line_editor INTERFACE ${definition}=1)
    message(STATUS "Typed lines are read through ${title} (${KORUVEX_${upper}_LIBRARY})")
    set(koruvex_editor_found TRUE PARENT_SCOPE)
  elseif(KORUVEX_LINE_EDITOR STREQUAL choice)
    message(FATAL_ERROR "KORUVEX_LINE_EDITOR=${choice}, but ${title} was not found: install the Debian package ${package}")
  endif()
endfunction()

koruvex_try_line_editor(readline "GNU readline" readline/readline.h readline KORUVEX_GNU_READLINE libreadline-dev)
koruvex_try_line_editor(libedit "libedit" editline/readline.h edit KORUVEX_LIBEDIT libedit-dev)

if(koruvex_editor_found)
elseif(KORUVEX_LINE_EDITOR STREQUAL "none")
  message(STATUS "Typed lines are read without line editing (KORUVEX_LINE_EDITOR=none)")
else()
  message(STATUS "No line editor found (libreadline-dev or libedit-dev): typed lines are read without editing, history or completion")
endif()
