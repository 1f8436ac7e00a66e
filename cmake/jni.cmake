# The JNI host bridge: the shared library `zephron_jni` that a Java VM loads (the
# Android host's, or a desktop JDK's for the tests), our Java class
# com.pemtoril.zephron.ZephronNative, and the tests that run the viewer inside a real
# JVM (label "jni"; the sanitizer pass runs only "unit").

set(ZEPHRON_JNI_DIR ${CMAKE_SOURCE_DIR}/src/platform/jni)

# The embedded viewer without JNI (running frames, on a frame thread or stepped); its
# unit tests are tests/platform/jni (label "unit").
zephron_library(zephron_jni_core SOURCES ${ZEPHRON_JNI_DIR}/ViewerHost.cpp ${ZEPHRON_JNI_DIR}/TouchStream.cpp
  LINKS zephron_host zephron_scenes)
# The host's view drawn through EGL, and (on the desktop) pbuffers standing in for its
# window: the lifecycle a phone puts the view through, in the unit tests and the JVM's.
set(ZEPHRON_JNI_VIEW_SRC ${ZEPHRON_JNI_DIR}/EglViewSurface.cpp ${ZEPHRON_JNI_DIR}/HostView.cpp)
if(TARGET zephron_gl AND NOT ANDROID)
  zephron_library(zephron_jni_view SOURCES ${ZEPHRON_JNI_VIEW_SRC} ${ZEPHRON_JNI_DIR}/PbufferWindow.cpp
    LINKS zephron_jni_core zephron_gl)
endif()

if(NOT ZEPHRON_WITH_JNI)
  return()
endif()
if(ZEPHRON_SANITIZE)
  # A JVM cannot load a library built with the sanitizers (their runtime must come first).
  message(STATUS "JNI host bridge: not built with the sanitizers")
  return()
endif()

if(NOT ANDROID)
  find_package(Java 17 COMPONENTS Development Runtime)
  if(Java_FOUND AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    # The JDK whose javac is on the path (it lives in JAVA_HOME/bin).
    get_filename_component(javac_real ${Java_JAVAC_EXECUTABLE} REALPATH)
    get_filename_component(javac_bin ${javac_real} DIRECTORY)
    get_filename_component(JAVA_HOME ${javac_bin} DIRECTORY)
  endif()
  find_package(JNI COMPONENTS JVM)
  if(NOT JNI_FOUND OR NOT Java_FOUND)
    message(STATUS "JNI host bridge: no JDK found, not built")
    return()
  endif()
endif()

set(ZEPHRON_JNI_SRC
  ${ZEPHRON_JNI_DIR}/JavaVmAccess.cpp
  ${ZEPHRON_JNI_DIR}/JniHostLink.cpp
  ${ZEPHRON_JNI_DIR}/ZephronNative.cpp)
if(ANDROID)
  file(GLOB ZEPHRON_JNI_ANDROID_SRC CONFIGURE_DEPENDS ${ZEPHRON_JNI_DIR}/android/*.cpp)
  list(APPEND ZEPHRON_JNI_SRC ${ZEPHRON_JNI_ANDROID_SRC} ${ZEPHRON_JNI_VIEW_SRC})
else()
  # Hooks for the JVM tests and benchmarks; a host app has no class that binds them.
  list(APPEND ZEPHRON_JNI_SRC ${ZEPHRON_JNI_DIR}/probe/ViewerProbe.cpp)
endif()

# The static libraries (position-independent, as every library of the viewer) end up
# inside a shared one.
add_library(zephron_jni SHARED ${ZEPHRON_JNI_SRC})
target_link_libraries(zephron_jni PRIVATE zephron_jni_core)
# Only JNI_OnLoad and the probe's natives are exported; everything else binds inside.
set_target_properties(zephron_jni PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(zephron_jni PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
if(ANDROID)
  # The NDK's sysroot has jni.h, EGL and GLES 3; the app's own build compiles
  # ZephronNative.java. The renderer draws into the host's window.
  target_link_libraries(zephron_jni PRIVATE zephron_gl android log)
  return()
endif()
# The probe draws into pbuffers and plays scripts in the runner.
target_link_libraries(zephron_jni PRIVATE zephron_jni_view zephron_headless)
target_include_directories(zephron_jni PRIVATE ${JNI_INCLUDE_DIRS})

# ---- Java ----
include(UseJava)
set(ZEPHRON_JAVA_DIR ${CMAKE_SOURCE_DIR}/java)
set(ZEPHRON_JAR_DIR ${CMAKE_BINARY_DIR}/java)

# Our bridge class, as a host app includes it (Java 8, as Android builds it).
# Our bridge and view classes compile here against test-only stand-ins of the few
# Android classes the view uses (java/android/), where an app has Android's own.
file(GLOB_RECURSE ZEPHRON_ANDROID_STAND_IN_JAVA CONFIGURE_DEPENDS ${ZEPHRON_JAVA_DIR}/android/*.java)
add_jar(zephron_android_stand_in_jar SOURCES ${ZEPHRON_ANDROID_STAND_IN_JAVA} OUTPUT_NAME zephron-android-stand-in
  OUTPUT_DIR ${ZEPHRON_JAR_DIR})
file(GLOB_RECURSE ZEPHRON_BRIDGE_JAVA CONFIGURE_DEPENDS ${ZEPHRON_JAVA_DIR}/bridge/*.java)
set(CMAKE_JAVA_COMPILE_FLAGS --release 8 -Xlint:all -Werror)
add_jar(zephron_bridge_jar SOURCES ${ZEPHRON_BRIDGE_JAVA} INCLUDE_JARS zephron_android_stand_in_jar
  OUTPUT_NAME zephron-bridge OUTPUT_DIR ${ZEPHRON_JAR_DIR})

set(CMAKE_JAVA_COMPILE_FLAGS --release 17 -Xlint:all -Werror)
# The launcher: the only classes on the class path; it loads everything else through a
# class loader of its own, as an Android app's classes are loaded.
file(GLOB_RECURSE ZEPHRON_LAUNCHER_JAVA CONFIGURE_DEPENDS ${ZEPHRON_JAVA_DIR}/launcher/*.java)
add_jar(zephron_jni_launcher_jar SOURCES ${ZEPHRON_LAUNCHER_JAVA} OUTPUT_NAME zephron-jni-launcher
  OUTPUT_DIR ${ZEPHRON_JAR_DIR})

# The tests, the probe and the benchmark's Java side.
file(GLOB_RECURSE ZEPHRON_JNI_TESTS_JAVA CONFIGURE_DEPENDS ${ZEPHRON_JAVA_DIR}/tests/*.java)
add_jar(zephron_jni_tests_jar SOURCES ${ZEPHRON_JNI_TESTS_JAVA} INCLUDE_JARS zephron_bridge_jar
  zephron_android_stand_in_jar OUTPUT_NAME zephron-jni-tests OUTPUT_DIR ${ZEPHRON_JAR_DIR})

# Stand-ins of the host's class com.pemtoril.keltavoapp.CustomZephronPlayer, one jar
# each: the tests switch between them (and to none) while the viewer runs.
set(ZEPHRON_HOST_VARIANTS)
file(GLOB ZEPHRON_HOST_DIRS LIST_DIRECTORIES true ${ZEPHRON_JAVA_DIR}/hosts/*)
foreach(dir ${ZEPHRON_HOST_DIRS})
  if(IS_DIRECTORY ${dir})
    get_filename_component(variant ${dir} NAME)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.java)
    add_jar(zephron_host_${variant}_jar SOURCES ${sources} INCLUDE_JARS zephron_jni_tests_jar
      OUTPUT_NAME zephron-host-${variant} OUTPUT_DIR ${ZEPHRON_JAR_DIR})
    get_target_property(jar zephron_host_${variant}_jar JAR_FILE)
    list(APPEND ZEPHRON_HOST_VARIANTS --host ${variant}=${jar})
  endif()
endforeach()
unset(CMAKE_JAVA_COMPILE_FLAGS)

get_target_property(ZEPHRON_BRIDGE_JAR zephron_bridge_jar JAR_FILE)
get_target_property(ZEPHRON_ANDROID_STAND_IN_JAR zephron_android_stand_in_jar JAR_FILE)
get_target_property(ZEPHRON_LAUNCHER_JAR zephron_jni_launcher_jar JAR_FILE)
get_target_property(ZEPHRON_JNI_TESTS_JAR zephron_jni_tests_jar JAR_FILE)
get_target_property(ZEPHRON_STANDARD_HOST_JAR zephron_host_standard_jar JAR_FILE)

# ---- Tests in a real JVM ----
# Each runs a test class of java/tests under -Xcheck:jni; any warning of the checker
# fails it, as does a failed test case.
set(ZEPHRON_JNI_CHECK_FAILURES
  "WARNING in native method|WARNING: JNI|FATAL ERROR in native method|\\[  FAILED  \\]|Exception in thread")

# The command that runs a test scenario in a JVM under -Xcheck:jni.
set(ZEPHRON_JNI_JAVA ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=$<TARGET_FILE_DIR:zephron_jni>
  -cp ${ZEPHRON_LAUNCHER_JAR} com.pemtoril.zephron.launcher.TestLauncher
  --classpath ${ZEPHRON_BRIDGE_JAR} --classpath ${ZEPHRON_ANDROID_STAND_IN_JAR} --classpath ${ZEPHRON_JNI_TESTS_JAR}
  ${ZEPHRON_HOST_VARIANTS})

function(zephron_jni_test name timeout)
  add_test(NAME jni.${name} COMMAND ${ZEPHRON_JNI_JAVA} ${ARGN})
  set_tests_properties(jni.${name} PROPERTIES LABELS "jni" TIMEOUT ${timeout}
    FAIL_REGULAR_EXPRESSION "${ZEPHRON_JNI_CHECK_FAILURES}" ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true")
endfunction()

foreach(test Outbound Inbound HostFailures Threads Lifecycle Cycles Touch ViewAccessibility)
  zephron_jni_test(${test} 180 --run com.pemtoril.zephron.test.${test}Test)
endforeach()
# A session recorded through ZephronNative, replayed by `zephron run --expect`.
zephron_jni_test(Recording 180 --run com.pemtoril.zephron.test.RecordingTest)
set_property(TEST jni.Recording APPEND PROPERTY ENVIRONMENT "JDK_JAVA_OPTIONS=-Dzephron.exe=$<TARGET_FILE:zephron>")
# The view through a phone's lifecycle, drawing into pbuffers: a thousand cycles. Every
# context made again compiles the same shaders again: the driver's shader cache (a
# phone's driver keeps one too) makes that quick, in a folder of the build. Its small
# pictures draw as fast on one thread of the software rasteriser, which other tests
# running at the same time then do not slow down.
zephron_jni_test(ViewLifecycle 600 --run com.pemtoril.zephron.test.ViewLifecycleTest)
set_tests_properties(jni.ViewLifecycle PROPERTIES ENVIRONMENT
  "MESA_SHADER_CACHE_DISABLE=false;MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/mesa-shader-cache;LP_NUM_THREADS=1")

# The viewer created with a host's avatar, from the glTF files of the avatar's tests.
zephron_jni_test(Avatar 180 --run com.pemtoril.zephron.test.AvatarTest)
set_tests_properties(jni.Avatar PROPERTIES ENVIRONMENT "ZEPHRON_FIXTURES=${CMAKE_SOURCE_DIR}/tests/scenes/avatar/fixtures")
# The VM's exit while the frame thread still runs: returning from main, System.exit,
# and a host call that never returns. Each must end the process soon and cleanly.
foreach(mode return exit blocked)
  zephron_jni_test(Exit.${mode} 30 --main com.pemtoril.zephron.test.ExitScenario ${mode})
endforeach()
# The keep rules a host's R8 build takes name what exists.
zephron_jni_test(KeepRules 60 --run com.pemtoril.zephron.test.KeepRulesTest)
set_property(TEST jni.KeepRules APPEND PROPERTY ENVIRONMENT
  "JDK_JAVA_OPTIONS=-Dzephron.keepRules=${ZEPHRON_JAVA_DIR}/bridge/zephron-rules.pro")
# The checker's warnings do show: a deliberate misuse must print one.
add_test(NAME jni.CheckerWarnings COMMAND ${ZEPHRON_JNI_JAVA} --main com.pemtoril.zephron.test.CheckerScenario)
set_tests_properties(jni.CheckerWarnings PROPERTIES LABELS "jni" TIMEOUT 30
  PASS_REGULAR_EXPRESSION "WARNING in native method")

# ---- What the JNI benchmark needs (bench/jni_bench.cpp starts a JVM through the
# invocation API; cmake/bench.cmake builds it) ----
set(ZEPHRON_JNI_BENCH_READY ON)
set(ZEPHRON_JNI_BENCH_CLASS_PATH
  "${ZEPHRON_BRIDGE_JAR}:${ZEPHRON_ANDROID_STAND_IN_JAR}:${ZEPHRON_JNI_TESTS_JAR}:${ZEPHRON_STANDARD_HOST_JAR}")
