# keyzel_add_test(<name> [APP_TITLE <title>] SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable registered with CTest; GUI tests run on the offscreen platform. No
# test reaches the user's own settings: XDG_CONFIG_HOME points into the build folder.
# APP_TITLE makes it a GUI test: one application object of the program's kind for the whole run,
# and a ModalWatchdog around each test.
function(keyzel_add_test name)
  cmake_parse_arguments(ARG "" "APP_TITLE" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(ARG_APP_TITLE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/GuiTestEnvironment.cpp
      ${PROJECT_SOURCE_DIR}/tests/support/ModalWatchdog.cpp ${PROJECT_SOURCE_DIR}/tests/support/ModalWatchdog.h)
    target_link_libraries(${name} PRIVATE keyzel_platform_ui)
    target_compile_definitions(${name} PRIVATE KEYZEL_APP_TITLE="${ARG_APP_TITLE}")
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(environment "QT_QPA_PLATFORM=offscreen;KEYZEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config")
  if(KEYZEL_SANITIZE)
    list(APPEND environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()

# keyzel_stage_program(<target>): the executable lands in the ready folder.
function(keyzel_stage_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KEYZEL_STAGE_DIR})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/KeyzelVersionResource.cmake)
