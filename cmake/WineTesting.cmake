# Windows programs built here are run by CTest under Wine, in one private prefix per build
# tree. Only 64-bit programs can run on this machine; 32-bit builds are inspected instead.
set(KM_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KM_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${KM_WINE_RUN}
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KM_CAN_RUN_WINDOWS_PROGRAMS ON)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KM_WINE_RUN})
    add_test(NAME wine_prefix COMMAND ${KM_WINE_RUN} --init)
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
else()
    set(KM_CAN_RUN_WINDOWS_PROGRAMS OFF)
endif()

# add_wine_test(NAME <name> COMMAND <target-or-program> [args...])
# A test that runs under Wine after the prefix exists. A target named as the command is run
# through the Wine wrapper automatically; a script is run as it stands and may call the
# wrapper (${KM_WINE_RUN}) itself.
function(add_wine_test)
    cmake_parse_arguments(ARG "" "NAME" "COMMAND" ${ARGN})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND})
    set_tests_properties(${ARG_NAME} PROPERTIES FIXTURES_REQUIRED wine
                                                ENVIRONMENT "KM_WINE_RUN=${KM_WINE_RUN}")
endfunction()
