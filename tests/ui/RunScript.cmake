# tools/run.sh with the client search pointed at an empty folder must start vexa_sql on the demo instance
# and say why in one line; with a client there (the fake one of the tests) it must start it as asked.
foreach(var SCRIPT PROGRAM_DIR CLIENT_DIR WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/no-client)

# Runs the script with VEXA_ORACLE_CLIENT set to `client`; the other places the loader looks are emptied.
function(run_script client shot)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=ORACLE_HOME --unset=LD_LIBRARY_PATH
                VEXA_RUN_PREBUILT=${PROGRAM_DIR} VEXA_ORACLE_CLIENT=${client}
                bash ${SCRIPT} --screenshot ${shot}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    set(rc ${rc} PARENT_SCOPE)
    set(out ${out} PARENT_SCOPE)
    set(err ${err} PARENT_SCOPE)
endfunction()

function(expect_png file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "no screenshot ${file}")
    endif()
    file(READ ${file} head LIMIT 8 HEX)
    if(NOT head STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "${file} is not a PNG file (starts with ${head})")
    endif()
endfunction()

# A client installed for the whole system would be found whatever the folder says: then only the second
# half can be shown here.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=ORACLE_HOME --unset=LD_LIBRARY_PATH
            VEXA_ORACLE_CLIENT=${WORK_DIR}/no-client ${PROGRAM_DIR}/vexa_sql_batch --find-client
    RESULT_VARIABLE found OUTPUT_QUIET ERROR_VARIABLE why)
if(found EQUAL 0)
    message(STATUS "an Oracle client is installed system-wide: the start without one is not shown here")
else()
    if(NOT why MATCHES "libclntsh")
        message(FATAL_ERROR "vexa_sql_batch --find-client without a client: exit code ${found}, stderr: ${why}")
    endif()
    run_script(${WORK_DIR}/no-client ${WORK_DIR}/demo.png)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "run.sh without a client: exit code ${rc}\n${out}\n${err}")
    endif()
    # One line says why and how to point at a client (the line holds a semicolon: no CMake lists here).
    string(REGEX MATCHALL "VEXA_ORACLE_CLIENT" named "${out}")
    list(LENGTH named count)
    if(NOT count EQUAL 1 OR NOT out MATCHES "no Oracle client library found[^\n]*demo[^\n]*VEXA_ORACLE_CLIENT")
        message(FATAL_ERROR "run.sh without a client should say why in one line:\n${out}")
    endif()
    if(NOT out MATCHES "run: [^\n]*/vexa_sql --demo --screenshot ")
        message(FATAL_ERROR "run.sh without a client did not start the demo:\n${out}")
    endif()
    expect_png(${WORK_DIR}/demo.png)
endif()

run_script(${CLIENT_DIR} ${WORK_DIR}/client.png)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run.sh with a client: exit code ${rc}\n${out}\n${err}")
endif()
if(out MATCHES "demo" OR NOT out MATCHES "run: [^\n]*/vexa_sql --screenshot ")
    message(FATAL_ERROR "run.sh with a client should start the program as asked:\n${out}")
endif()
expect_png(${WORK_DIR}/client.png)
message(STATUS "run.sh started the demo without a client and the program as asked with one")
