# The scalar path of the triangle tests, which every build without SSE takes (the web
# build, for every tap), built and tested natively too: the engine once more with
# ZEPHRON_SCALAR_RAYS, the physics tests over it (tests_engine_physics_scalar, names
# starting "scalar.") and the reference check over it (raycast_check_scalar, a test).
file(GLOB_RECURSE SCALAR_ENGINE_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/*.cpp)
add_library(zephron_engine_scalar STATIC ${SCALAR_ENGINE_SRC})
target_include_directories(zephron_engine_scalar PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(zephron_engine_scalar PUBLIC fmt::fmt glm::glm Threads::Threads)
target_compile_definitions(zephron_engine_scalar PUBLIC ZEPHRON_SCALAR_RAYS=1)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/engine/physics/Intersect.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/physics/TriangleBvh.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)

file(GLOB SCALAR_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/engine/physics/*.cpp)
add_executable(tests_engine_physics_scalar ${SCALAR_TEST_SRC} ${CMAKE_SOURCE_DIR}/tests/support/WorldPerTest.cpp)
target_link_libraries(tests_engine_physics_scalar PRIVATE zephron_engine_scalar GTest::gtest GTest::gtest_main GTest::gmock)
target_include_directories(tests_engine_physics_scalar PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(tests_engine_physics_scalar PRIVATE -O0)
target_precompile_headers(tests_engine_physics_scalar REUSE_FROM zephron_test_pch)
target_compile_definitions(tests_engine_physics_scalar PRIVATE
  ZEPHRON_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZEPHRON_BINARY_DIR="${CMAKE_BINARY_DIR}")
gtest_discover_tests(tests_engine_physics_scalar TEST_PREFIX "scalar." DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "unit")

add_executable(raycast_check_scalar ${CMAKE_SOURCE_DIR}/tools/raycast_check.cpp)
target_link_libraries(raycast_check_scalar PRIVATE zephron_engine_scalar)
target_include_directories(raycast_check_scalar PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# A hundredth of the full check: some ten thousand rays, random and aimed at edges and corners.
add_test(NAME raycast_check.scalar COMMAND raycast_check_scalar 1000)
set_tests_properties(raycast_check.scalar PROPERTIES LABELS "unit")
