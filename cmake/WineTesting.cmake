# Windows programs built here are run by CTest under Wine, in one private prefix per build
# tree: 64-bit programs under the host's Wine, 32-bit ones under Debian's 32-bit Wine on the qemu
# user-mode emulator, which scripts/setup.sh prepares in build/wine32 (this kernel runs no 32-bit
# code itself).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KM_WINE_BITS 64)
    set(KM_WINE_ARCH win64)
    set(KM_WINE_LOADER wine)
else()
    set(KM_WINE_BITS 32)
    set(KM_WINE_ARCH win32)
    set(KM_WINE32_ROOT ${PROJECT_SOURCE_DIR}/build/wine32/root
        CACHE PATH "The unpacked 32-bit Wine tree that scripts/setup-wine32.sh prepares")
    set(KM_WINE_LOADER ${KM_WINE32_ROOT}/usr/lib/wine/wine)
endif()
set(KM_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KM_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${KM_WINE_RUN}
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${KM_WINE_RUN})
add_test(NAME wine_prefix COMMAND ${KM_WINE_RUN} --init)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
# One server for the whole run, kept while no program runs, its services started away from any
# test's output (see wine-run.sh --keep): a server and the services started again for every test
# cost seconds each, and held the output of the test that started them open.
add_test(NAME wine_server COMMAND ${KM_WINE_RUN} --keep)
set_tests_properties(wine_server PROPERTIES FIXTURES_SETUP wine DEPENDS wine_prefix)
add_test(NAME wine_server_stop COMMAND ${KM_WINE_RUN} --stop)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)

# add_wine_test(NAME <name> COMMAND <target-or-program> [args...])
# A test that runs under Wine after the prefix exists. A target named as the command is run
# through the Wine wrapper automatically; a script is run as it stands and may call the
# wrapper (${KM_WINE_RUN}) itself.
#
# The tests of the prefix take turns: programs running at once in one prefix now and then lose
# their output under Wine, whatever they run (a one-line script printed nothing in 1 of 80 runs
# two at a time, never in 100 one at a time). A test that hangs fails at this time limit, not at
# CTest's ten minutes.
function(add_wine_test)
    cmake_parse_arguments(ARG "" "NAME" "COMMAND" ${ARGN})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND})
    set_tests_properties(${ARG_NAME} PROPERTIES FIXTURES_REQUIRED wine
                                                ENVIRONMENT "KM_WINE_RUN=${KM_WINE_RUN}"
                                                RESOURCE_LOCK wine_prefix TIMEOUT 180)
endfunction()
