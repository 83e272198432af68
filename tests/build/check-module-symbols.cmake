# cmake -DNM=<nm> -DMODULE=<module> -DPROGRAM=<program> -P check-module-symbols.cmake
# Fails unless the program exports every function of ours that the module takes from the
# program that loads it (the names in namespace print), so that loading it cannot fail.
cmake_minimum_required(VERSION 3.25)
if(NOT NM OR NOT MODULE OR NOT PROGRAM)
    message(FATAL_ERROR "NM, MODULE and PROGRAM must be given")
endif()

execute_process(COMMAND "${NM}" -D --undefined-only "${MODULE}"
                OUTPUT_VARIABLE taken RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${MODULE}: ${errors}")
endif()
execute_process(COMMAND "${NM}" -D --defined-only "${PROGRAM}"
                OUTPUT_VARIABLE given RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${PROGRAM}: ${errors}")
endif()

string(REGEX MATCHALL "U _ZN5print[^\n]*" wanted "${taken}")
if(NOT wanted)
    message(FATAL_ERROR "${MODULE} takes nothing from the program: not the module meant")
endif()
set(missing "")
foreach(entry IN LISTS wanted)
    string(REGEX REPLACE "^U " "" symbol "${entry}")
    string(FIND "${given}" " ${symbol}\n" at)
    if(at EQUAL -1)
        list(APPEND missing "${symbol}")
    endif()
endforeach()
if(missing)
    list(JOIN missing ", " report)
    message(FATAL_ERROR "${PROGRAM} does not export what ${MODULE} takes from it: ${report}")
endif()
list(LENGTH wanted count)
message(STATUS "${PROGRAM} exports the ${count} functions ${MODULE} takes from it")
