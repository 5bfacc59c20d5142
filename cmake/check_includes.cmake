# Checks how the folders of src/ include each other (cmake -P, run by ctest as "includes").
#   cmake -DPARLO_SOURCE_DIR=<checkout> -DPARLO_WIDGET_INCLUDE_DIRS=<dirs> -P check_includes.cmake
#
# Two rules, each failure named by file and line:
# - Domain code (data, net, school, agent, sms and whatsapp outside forms/, platform outside ui/)
#   includes no header of a widget module (Qt Widgets, Print Support, Multimedia, Charts)
#   and no screen header (ui/, app/, settings/, admin/, a forms/ folder, platform/ui/).
# - The folders stand on floors, from the bottom up as listed in PARLO_ROOMS; a file
#   includes headers of its own folder and of the folders below it, never of one above.
#
# PARLO_WIDGET_INCLUDE_DIRS lists the include folders of the widget modules (QtWidgets,
# QtPrintSupport, ...), separated by '|' or ';'; every class header found there counts as a
# widget header.

set(PARLO_ROOMS platform data net school ui sms admin whatsapp agent settings app)

if(NOT PARLO_SOURCE_DIR OR NOT IS_DIRECTORY "${PARLO_SOURCE_DIR}/src")
  message(FATAL_ERROR "PARLO_SOURCE_DIR does not name a checkout (no src/ in '${PARLO_SOURCE_DIR}')")
endif()

# Widget headers by name: <QComboBox>, <QtWidgets/QComboBox>, <QtWidgets>.
string(REPLACE "|" ";" PARLO_WIDGET_INCLUDE_DIRS "${PARLO_WIDGET_INCLUDE_DIRS}")
set(widget_headers "")
set(widget_modules "")
foreach(dir IN LISTS PARLO_WIDGET_INCLUDE_DIRS)
  get_filename_component(module "${dir}" NAME)
  if(NOT IS_DIRECTORY "${dir}" OR NOT module MATCHES "^Qt")
    continue()
  endif()
  list(APPEND widget_modules ${module})
  # The class headers (QComboBox); the lower-case forwarders share names with Qt Gui's.
  file(GLOB headers RELATIVE "${dir}" "${dir}/Q*")
  list(FILTER headers INCLUDE REGEX "^Q[A-Za-z0-9]+$")
  list(APPEND widget_headers ${headers})
endforeach()
if(NOT widget_modules MATCHES "QtWidgets")
  message(FATAL_ERROR "no QtWidgets folder among PARLO_WIDGET_INCLUDE_DIRS: '${PARLO_WIDGET_INCLUDE_DIRS}'")
endif()
list(REMOVE_DUPLICATES widget_headers)

set(screen_path_regex "^(ui|app|settings|admin)/|/forms/|^platform/ui/")

file(GLOB_RECURSE sources RELATIVE "${PARLO_SOURCE_DIR}/src"
  "${PARLO_SOURCE_DIR}/src/*.cpp" "${PARLO_SOURCE_DIR}/src/*.h")
list(SORT sources)

set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" room "${source}")
  list(FIND PARLO_ROOMS "${room}" floor)
  if(floor LESS 0)
    list(APPEND faults "src/${source}: the folder '${room}' has no floor in PARLO_ROOMS (cmake/check_includes.cmake)")
    continue()
  endif()
  set(domain FALSE)
  if((source MATCHES "^(data|net|school|agent)/")
     OR (source MATCHES "^(sms|whatsapp)/" AND NOT source MATCHES "/forms/")
     OR (source MATCHES "^platform/" AND NOT source MATCHES "^platform/ui/"))
    set(domain TRUE)
  endif()

  file(STRINGS "${PARLO_SOURCE_DIR}/src/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    set(where "src/${source}:${number}")

    if(quote STREQUAL "<")
      if(domain)
        string(REGEX MATCH "^[^/]+" first "${header}")
        get_filename_component(name "${header}" NAME)
        list(FIND widget_modules "${first}" in_module)
        list(FIND widget_headers "${name}" is_widget)
        if(NOT in_module LESS 0 OR (NOT header MATCHES "/" AND NOT is_widget LESS 0))
          list(APPEND faults "${where}: domain code includes the widget header <${header}>")
        endif()
      endif()
      continue()
    endif()

    # A quoted include names its folder under src/ (a name alone is the file's own folder).
    if(NOT header MATCHES "/")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" target_room "${header}")
    list(FIND PARLO_ROOMS "${target_room}" target_floor)
    if(target_floor LESS 0)
      continue()
    endif()
    if(domain AND header MATCHES "${screen_path_regex}")
      list(APPEND faults "${where}: domain code includes the screen header \"${header}\"")
    elseif(target_floor GREATER floor)
      list(APPEND faults "${where}: ${room}/ includes \"${header}\" from ${target_room}/, a floor above it")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} include(s) against the layering of src/:\n  ${text}")
endif()
message(STATUS "${checked} files of src/ checked: the layering holds")
