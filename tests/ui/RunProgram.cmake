# Starts the vexa_sql program: with an unknown option it must refuse to start (exit code 2); --help and
# --version must answer where no display can be reached; on a scenario it must open its window, grab it into a
# PNG and close by itself.
foreach(var PROGRAM SCENARIO OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} not set")
    endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --bogus RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--bogus")
    message(FATAL_ERROR "vexa_sql --bogus: exit code ${rc}, stderr: ${err}")
endif()

foreach(option --help --version)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
                            ${PROGRAM} ${option}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "vexa_sql")
        message(FATAL_ERROR "vexa_sql ${option} without a display: exit code ${rc}, stderr: ${err}")
    endif()
endforeach()

file(REMOVE ${OUT})
execute_process(COMMAND ${PROGRAM} --replay ${SCENARIO} --screenshot ${OUT}
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vexa_sql --screenshot: exit code ${rc}, stderr: ${err}")
endif()
file(READ ${OUT} head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${OUT} is not a PNG file (starts with ${head})")
endif()
message(STATUS "vexa_sql refused --bogus, started on a scenario, wrote ${OUT} and closed")
