# The product version lives in one place, the VERSION file at the root of the repository: the
# project, the Windows version resource, the installer packages and the C++ package all take
# it from there. Included before project(), which takes KM_VERSION.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../VERSION KM_VERSION LIMIT_COUNT 1)
if(NOT KM_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "VERSION must hold MAJOR.MINOR.PATCH, not '${KM_VERSION}'")
endif()
set(KM_VERSION_MAJOR ${CMAKE_MATCH_1})
set(KM_VERSION_MINOR ${CMAKE_MATCH_2})
set(KM_VERSION_PATCH ${CMAKE_MATCH_3})

# The version resource's strings write the minor version in two digits: "2.00".
if(KM_VERSION_MINOR LESS 10)
    set(KM_VERSION_SHORT "${KM_VERSION_MAJOR}.0${KM_VERSION_MINOR}")
else()
    set(KM_VERSION_SHORT "${KM_VERSION_MAJOR}.${KM_VERSION_MINOR}")
endif()
