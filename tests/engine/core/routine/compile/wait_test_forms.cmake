# Compiles wait_test_forms.cpp once per form (syntax only, so it stays quick): the named form
# must compile and every temporary form must be refused by the deleted overload.
# Called as: cmake -DCXX=<compiler> -DSOURCE_DIR=<project source> -P wait_test_forms.cmake
set(_source ${CMAKE_CURRENT_LIST_DIR}/wait_test_forms.cpp)
function(compile form result output)
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -D${form} -I${SOURCE_DIR} ${_source}
    RESULT_VARIABLE _rc
    ERROR_VARIABLE _err
    OUTPUT_QUIET)
  set(${result} ${_rc} PARENT_SCOPE)
  set(${output} "${_err}" PARENT_SCOPE)
endfunction()

compile(FORM_NAMED rc err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the named form does not compile:\n${err}")
endif()
foreach(form FORM_TEMPORARY_UNTIL FORM_TEMPORARY_WHILE FORM_TEMPORARY_IN_A_NAMED_WAIT)
  compile(${form} rc err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${form} compiles")
  endif()
  if(NOT err MATCHES "use of deleted function")
    message(FATAL_ERROR "${form} fails for another reason:\n${err}")
  endif()
endforeach()
