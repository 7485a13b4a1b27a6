# The C++ package: `cmake --install <build> --prefix P` puts the core's headers under
# P/include/kestrel, the static library under P/lib, and a package configuration under
# P/lib/cmake/Kestrel that exports the target Kestrel::core.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(KESTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kestrel)

set_target_properties(kestrel_core PROPERTIES EXPORT_NAME core)
install(TARGETS kestrel_core EXPORT KestrelTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# Every header of the portable core, in the layout its #include lines expect.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kestrel/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrel
        FILES_MATCHING PATTERN "*.h"
        PATTERN automation EXCLUDE PATTERN tests EXCLUDE PATTERN fuzz EXCLUDE)
install(EXPORT KestrelTargets NAMESPACE Kestrel:: DESTINATION ${KESTREL_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KestrelConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/KestrelConfig.cmake
                              INSTALL_DESTINATION ${KESTREL_CMAKE_DIR})
# A 2.x client builds against any later 2.x; a new major version may break it.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/KestrelConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/KestrelConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/KestrelConfigVersion.cmake
        DESTINATION ${KESTREL_CMAKE_DIR})
