# MarkPredeclared runs during the build, so it is a program for the build machine while
# everything else here is compiled for Windows. One CMake project holds one C++ compiler, and
# ExternalProject would configure a second build tree for two source files; so the host's own
# compiler builds it directly, with the warnings the rest of the project is held to.
# Sets MARK_PREDECLARED to the program's path; a command that runs it depends on that path.
find_program(HOST_CXX NAMES c++ g++ REQUIRED)
set(MARK_PREDECLARED_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools)
set(MARK_PREDECLARED_SOURCES ${MARK_PREDECLARED_DIR}/MarkPredeclared.cpp
                             ${MARK_PREDECLARED_DIR}/TypeLibraryImage.cpp)
set(MARK_PREDECLARED ${CMAKE_CURRENT_BINARY_DIR}/host/MarkPredeclared)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/host)
add_custom_command(
    OUTPUT ${MARK_PREDECLARED}
    COMMAND ${HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
            -Werror ${MARK_PREDECLARED_SOURCES} -o ${MARK_PREDECLARED}
    DEPENDS ${MARK_PREDECLARED_SOURCES} ${MARK_PREDECLARED_DIR}/TypeLibraryImage.h
    COMMENT "host c++: MarkPredeclared"
    VERBATIM)
