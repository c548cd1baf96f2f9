# Under TAVOLK_SANITIZE every test gets the sanitizers' run-time options, so that plain `ctest` in the
# sanitizer build dir behaves as `make test` does: stop at the first error with a stack, leaks checked at
# exit, and only the system libraries' own leaks suppressed (tools/lsan.supp says why for each).
set(TAVOLK_SANITIZER_ENV "")
if(TAVOLK_SANITIZE)
  set(TAVOLK_SANITIZER_ENV
      "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()

# One way to register a test: tavolk_add_test(name SOURCES a.cpp ... LIBS lib ... [LOCK resource])
# Every test runs headless; a test that binds the game port takes the "port4848" lock.
function(tavolk_add_test name)
  cmake_parse_arguments(T "" "LOCK;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" ${TAVOLK_SANITIZER_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  if(T_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${T_LOCK})
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# Every *_test.cpp in the calling folder becomes a test of its own, linked to LIBS.
function(tavolk_add_tests_in_folder prefix)
  cmake_parse_arguments(T "" "" "LIBS;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(source ${sources})
    get_filename_component(base ${source} NAME_WE)
    tavolk_add_test(${prefix}_${base} SOURCES ${source} ${T_EXTRA} LIBS ${T_LIBS})
  endforeach()
endfunction()
