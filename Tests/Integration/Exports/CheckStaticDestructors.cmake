# The driver's code registers no static destructor but its teardown's (in the object ALLOWED):
# every other static that calls read is a process static, which the teardown alone destroys, and
# only once no call runs. An object that calls __cxa_atexit holds a static with a destructor of its
# own, which would run at exit under a thread still inside a call.
# Usage: cmake -DOBJECTS=<object>|<object>|... -DALLOWED=<path suffix> -DNM=<nm> -P CheckStaticDestructors.cmake

string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} -A -u ${objects} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on the driver's objects")
endif()
string(REGEX MATCHALL "[^\n]+: +U __cxa_atexit" registering "${listing}")
string(REPLACE "." "\\." allowed_pattern "${ALLOWED}")
set(offending)
set(found_allowed FALSE)
foreach(entry ${registering})
  string(REGEX REPLACE ": +U __cxa_atexit$" "" object "${entry}")
  if(object MATCHES "${allowed_pattern}$")
    set(found_allowed TRUE)
  else()
    list(APPEND offending ${object})
  endif()
endforeach()
if(offending)
  string(REPLACE ";" "\n  " offending "${offending}")
  message(FATAL_ERROR "static destructors outside the teardown, each to become a ProcessStatic:\n  ${offending}")
endif()
if(NOT found_allowed)
  message(FATAL_ERROR "the teardown in ${ALLOWED} registers no static destructor")
endif()
list(LENGTH objects count)
message(STATUS "${count} objects: the teardown's is the one static destructor")
