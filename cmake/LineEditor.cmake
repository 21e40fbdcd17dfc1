# Chooses the line editor through which typed lines are read on a terminal:
# GNU readline, else libedit's readline interface, else none (plain reading).
# Defines the INTERFACE target koruvex_line_editor, which carries the
# library and one of KORUVEX_GNU_READLINE / KORUVEX_LIBEDIT.

set(KORUVEX_LINE_EDITOR "auto" CACHE STRING
    "Line editor for typed lines: auto, readline, libedit or none")
set_property(CACHE KORUVEX_LINE_EDITOR PROPERTY STRINGS auto readline libedit none)

add_library(koruvex_line_editor INTERFACE)

set(koruvex_editor_found "")
if(KORUVEX_LINE_EDITOR STREQUAL "auto" OR KORUVEX_LINE_EDITOR STREQUAL "readline")
  find_path(KORUVEX_READLINE_INCLUDE_DIR readline/readline.h)
  find_library(KORUVEX_READLINE_LIBRARY readline)
  if(KORUVEX_READLINE_INCLUDE_DIR AND KORUVEX_READLINE_LIBRARY)
    set(koruvex_editor_found readline)
    target_include_directories(koruvex_line_editor SYSTEM INTERFACE ${KORUVEX_READLINE_INCLUDE_DIR})
    target_link_libraries(koruvex_line_editor INTERFACE ${KORUVEX_READLINE_LIBRARY})
    target_compile_definitions(koruvex_line_editor INTERFACE KORUVEX_GNU_READLINE=1)
    message(STATUS "Typed lines are read through GNU readline (${KORUVEX_READLINE_LIBRARY})")
  elseif(KORUVEX_LINE_EDITOR STREQUAL "readline")
    message(FATAL_ERROR "KORUVEX_LINE_EDITOR=readline, but GNU readline was not found: install the Debian package libreadline-dev")
  endif()
endif()

if(NOT koruvex_editor_found AND (KORUVEX_LINE_EDITOR STREQUAL "auto" OR KORUVEX_LINE_EDITOR STREQUAL "libedit"))
  find_path(KORUVEX_LIBEDIT_INCLUDE_DIR editline/readline.h)
  find_library(KORUVEX_LIBEDIT_LIBRARY edit)
  if(KORUVEX_LIBEDIT_INCLUDE_DIR AND KORUVEX_LIBEDIT_LIBRARY)
    set(koruvex_editor_found libedit)
    target_include_directories(koruvex_line_editor SYSTEM INTERFACE ${KORUVEX_LIBEDIT_INCLUDE_DIR})
    target_link_libraries(koruvex_line_editor INTERFACE ${KORUVEX_LIBEDIT_LIBRARY})
    target_compile_definitions(koruvex_line_editor INTERFACE KORUVEX_LIBEDIT=1)
    message(STATUS "Typed lines are read through libedit (${KORUVEX_LIBEDIT_LIBRARY})")
  elseif(KORUVEX_LINE_EDITOR STREQUAL "libedit")
    message(FATAL_ERROR "KORUVEX_LINE_EDITOR=libedit, but libedit was not found: install the Debian package libedit-dev")
  endif()
endif()

if(NOT koruvex_editor_found)
  if(KORUVEX_LINE_EDITOR STREQUAL "none")
    message(STATUS "Typed lines are read without line editing (KORUVEX_LINE_EDITOR=none)")
  elseif(NOT KORUVEX_LINE_EDITOR STREQUAL "auto")
    message(FATAL_ERROR "KORUVEX_LINE_EDITOR must be auto, readline, libedit or none, not '${KORUVEX_LINE_EDITOR}'")
  else()
    message(STATUS "No line editor found (libreadline-dev or libedit-dev): typed lines are read without editing, history or completion")
  endif()
endif()
