# Every header compiles on its own: one generated source per header that
# includes nothing else, built as part of the normal build. A header that
# leans on what its includer happened to include first breaks the build here.
function(vantrel_header_check target)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBRARIES" ${ARGN})
  set(sources)
  foreach(header IN LISTS ARG_HEADERS)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    string(MAKE_C_IDENTIFIER ${relative} id)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/header_check/${id}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${relative}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${target} OBJECT ${sources})
  # Compiling is the check; moc output is not needed for that.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  vantrel_warnings(${target})
endfunction()

file(GLOB vantrel_core_headers CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/records/*.h
  ${PROJECT_SOURCE_DIR}/gridview/*.h
  ${PROJECT_SOURCE_DIR}/editing/*.h
  ${PROJECT_SOURCE_DIR}/dialogs/*.h
  ${PROJECT_SOURCE_DIR}/deliverable/*.h
  ${PROJECT_SOURCE_DIR}/settings/*.h
  ${PROJECT_SOURCE_DIR}/recovery/*.h
  ${PROJECT_SOURCE_DIR}/checks/*.h
  ${PROJECT_SOURCE_DIR}/app/cli/*.h
  ${PROJECT_SOURCE_DIR}/benchmarks/*.h)
# The widget side of settings/ is built into the GUI library.
set(vantrel_settings_gui_headers
  ${PROJECT_SOURCE_DIR}/settings/Preferences.h
  ${PROJECT_SOURCE_DIR}/settings/Skins.h
  ${PROJECT_SOURCE_DIR}/settings/WidgetPlacement.h)
list(REMOVE_ITEM vantrel_core_headers ${vantrel_settings_gui_headers})
vantrel_header_check(vantrel_core_header_check HEADERS ${vantrel_core_headers} LIBRARIES Qt6::Core)

if(VANTREL_GUI)
  file(GLOB vantrel_gui_headers CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/ui/*.h
    ${PROJECT_SOURCE_DIR}/output/*.h
    ${PROJECT_SOURCE_DIR}/app/*.h)
  vantrel_header_check(vantrel_gui_header_check HEADERS ${vantrel_gui_headers} ${vantrel_settings_gui_headers}
                       LIBRARIES Qt6::Widgets Qt6::PrintSupport)
  file(GLOB vantrel_chart_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/chart/*.h)
  vantrel_header_check(vantrel_chart_header_check HEADERS ${vantrel_chart_headers} LIBRARIES Qt6::Charts Qt6::Widgets)
endif()
