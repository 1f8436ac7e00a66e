# Command-line tools of the project's own checks (tools/*.cpp, one program each).
file(GLOB TOOL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
foreach(f ${TOOL_FILES})
  get_filename_component(stem ${f} NAME_WE)
  add_executable(${stem} ${f})
  target_link_libraries(${stem} PRIVATE zephron_headless)
  target_include_directories(${stem} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endforeach()
