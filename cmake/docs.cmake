# The host developer's references and examples over the JNI bridge: the Java class's
# Javadoc (warnings are errors) in build/docs/java, and the example JVM host of
# examples/java run through JNI. Both are tests (label "jni"), so ./test builds them.
if(NOT TARGET zephron_bridge_jar OR ANDROID)
  return()
endif()

find_program(ZEPHRON_JAVADOC javadoc HINTS ${JAVA_HOME}/bin)
if(ZEPHRON_JAVADOC)
  file(GLOB_RECURSE ZEPHRON_DOC_JAVA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/bridge/*.java)
  # The view class compiles against the stand-ins of the few Android classes it uses.
  add_test(NAME jni.Javadoc COMMAND ${ZEPHRON_JAVADOC} --release 8 -Xdoclint:all -Werror -quiet
    -classpath ${ZEPHRON_ANDROID_STAND_IN_JAR} -d ${CMAKE_BINARY_DIR}/docs/java ${ZEPHRON_DOC_JAVA})
  set_tests_properties(jni.Javadoc PROPERTIES LABELS "jni" TIMEOUT 120)
else()
  message(STATUS "Javadoc: no javadoc found, the Java reference is not built")
endif()

set(CMAKE_JAVA_COMPILE_FLAGS --release 8 -Xlint:all -Werror)
file(GLOB_RECURSE ZEPHRON_EXAMPLE_JAVA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/java/*.java)
add_jar(zephron_example_host_jar SOURCES ${ZEPHRON_EXAMPLE_JAVA} INCLUDE_JARS zephron_bridge_jar
  zephron_android_stand_in_jar
  OUTPUT_NAME zephron-example-host OUTPUT_DIR ${ZEPHRON_JAR_DIR})
unset(CMAKE_JAVA_COMPILE_FLAGS)
get_target_property(ZEPHRON_EXAMPLE_HOST_JAR zephron_example_host_jar JAR_FILE)
add_test(NAME jni.ExampleHost COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni
  -Djava.library.path=$<TARGET_FILE_DIR:zephron_jni>
  -cp ${ZEPHRON_BRIDGE_JAR}:${ZEPHRON_ANDROID_STAND_IN_JAR}:${ZEPHRON_EXAMPLE_HOST_JAR}
  com.example.zephronhost.ExampleHost)
set_tests_properties(jni.ExampleHost PROPERTIES LABELS "jni" TIMEOUT 120
  PASS_REGULAR_EXPRESSION "example host: done" FAIL_REGULAR_EXPRESSION "${ZEPHRON_JNI_CHECK_FAILURES}")
