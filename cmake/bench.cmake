# The benchmarks (Google Benchmark): bench/NAME_bench.cpp is bench_NAME, linking what it
# measures.
if(NOT ZEPHRON_BENCH OR ZEPHRON_SANITIZE)
  return()
endif()
find_package(benchmark REQUIRED)

# Every benchmark that links the viewer runs in a viewer (support/BenchWorld.cpp).
function(zephron_bench name)
  set(srcs ${CMAKE_SOURCE_DIR}/bench/${name}_bench.cpp)
  if(ARGN)
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/bench/support/BenchWorld.cpp)
  endif()
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE ${ARGN} benchmark::benchmark)
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
endfunction()

zephron_bench(frame zephron_engine)
zephron_bench(script zephron_headless)
zephron_bench(avatar zephron_scenes)
zephron_bench(raycast zephron_scene_parts)
# The ray cast benchmark measures the body-like mesh the ray cast tests check.
target_include_directories(bench_raycast PRIVATE ${CMAKE_SOURCE_DIR}/tests)
zephron_bench(bridge zephron_scene_parts)
zephron_bench(gestures zephron_host zephron_scenes)
zephron_bench(selection zephron_scenes)
zephron_bench(access zephron_scenes)
# The start-up benchmark starts the `zephron` command.
zephron_bench(startup zephron_scenes)
target_compile_definitions(bench_startup PRIVATE ZEPHRON_EXE="$<TARGET_FILE:zephron>")
add_dependencies(bench_startup zephron)
if(TARGET zephron_gl)
  zephron_bench(anatomy zephron_scenes zephron_gl)
  zephron_bench(picture zephron_scenes zephron_gl)
  zephron_bench(render zephron_scenes zephron_gl)
endif()

# The JNI benchmark: a JVM started through the invocation API, running the viewer of
# the zephron_jni library (cmake/jni.cmake); without a JDK it says so and measures nothing.
zephron_bench(jni)
if(ZEPHRON_JNI_BENCH_READY)
  target_include_directories(bench_jni PRIVATE ${JNI_INCLUDE_DIRS})
  target_link_libraries(bench_jni PRIVATE ${JAVA_JVM_LIBRARY})
  target_compile_definitions(bench_jni PRIVATE ZEPHRON_JNI_BENCH=1
    ZEPHRON_JNI_CLASS_PATH="${ZEPHRON_JNI_BENCH_CLASS_PATH}"
    ZEPHRON_JNI_LIBRARY_DIR="$<TARGET_FILE_DIR:zephron_jni>")
  add_dependencies(bench_jni zephron_jni zephron_bridge_jar zephron_android_stand_in_jar zephron_jni_tests_jar
    zephron_host_standard_jar)
endif()

# Every bench/*_bench.cpp is one of the above.
file(GLOB bench_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
foreach(f ${bench_files})
  get_filename_component(stem ${f} NAME_WE)
  string(REGEX REPLACE "_bench$" "" stem ${stem})
  if(NOT TARGET bench_${stem})
    message(FATAL_ERROR "bench/${stem}_bench.cpp has no benchmark program: add it to cmake/bench.cmake")
  endif()
endforeach()
