# Command-line tools of the project's own checks (tools/*.cpp, one program each); the
# sanitizer pass builds only what its unit tests run.
if(ZEPHRON_SANITIZE)
  return()
endif()
function(zephron_tool name)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tools/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endfunction()

zephron_tool(raycast_check zephron_engine)
zephron_tool(soak_run zephron_headless)
zephron_tool(soak_session zephron_headless)
# bench/soak.sh's player, on a short session: it plays it to the end and sums it up.
add_test(NAME tools.soak_run COMMAND soak_run 3000 1 1000)
set_tests_properties(tools.soak_run PROPERTIES LABELS "tools"
  PASS_REGULAR_EXPRESSION "\"kind\":\"summary\",\"frames\":3000,")

file(GLOB tool_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
foreach(f ${tool_files})
  get_filename_component(stem ${f} NAME_WE)
  if(NOT TARGET ${stem})
    message(FATAL_ERROR "tools/${stem}.cpp has no program: add it to cmake/tools.cmake")
  endif()
endforeach()
