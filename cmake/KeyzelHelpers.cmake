# keyzel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable registered with CTest; GUI tests run on the offscreen platform.
function(keyzel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KEYZEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    TIMEOUT 300)
endfunction()

# keyzel_stage_program(<target>): the executable lands in the ready folder.
function(keyzel_stage_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KEYZEL_STAGE_DIR})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/KeyzelVersionResource.cmake)
