# The C++ package: `cmake --install <build> --prefix P` puts the core's public headers under
# P/include/kestrel, the static library under P/lib, and a package configuration under
# P/lib/cmake/Kestrel that exports the target Kestrel::core.
#
# The package has a version of its own, apart from the product's (VERSION, which the DLLs carry):
# the C++ interface moved to counted references in 3.0 and to arrays and lists in node memory
# (ValueVector) in 4.0, took names and texts from character arrays as well in 4.1, and added the
# thread's end (EndSqlStaticInstance) and InArray's bound in 4.2, and the expressions, the writes
# and the analytic queries in 4.3 (additions only), while the automation server stayed as it
# was.
set(KESTREL_PACKAGE_VERSION 4.3.0)
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(KESTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kestrel)

set_target_properties(kestrel_core PROPERTIES EXPORT_NAME core)
install(TARGETS kestrel_core EXPORT KestrelTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The headers a client includes (kestrel/KestrelCore.h and what it includes), in the layout
# their #include lines expect; the library's own classes stay private.
set(KESTREL_PUBLIC_HEADERS
    KestrelCore.h
    entry/SQLStatic.h entry/Singletons.h entry/SingletonsMod.h entry/SqlOf.h
    entry/SqlStatement.h
    model/Collection.h model/CompactText.h model/Counted.h model/Errors.h model/NodeHeap.h
    model/Object.h model/Placeholders.h model/Ref.h model/ReferenceCounting.h
    model/SharedText.h model/ShortCopy.h model/SqlCase.h model/SqlCondition.h model/SqlElement.h
    model/SqlField.h
    model/SqlJoinBuilder.h model/SqlJoinTypes.h model/SqlRelation.h model/Text.h
    model/TextEncoding.h model/TextIn.h model/Value.h model/ValueArray.h model/ValueList.h
    model/ValueVector.h
    statements/WriteStatement.h statements/SqlInsert.h statements/SqlUpdate.h
    statements/SqlDelete.h statements/SqlMerge.h model/SqlFrameBound.h
    model/SqlWindow.h)
foreach(header IN LISTS KESTREL_PUBLIC_HEADERS)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/kestrel/${header}
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrel/${folder})
endforeach()
install(EXPORT KestrelTargets NAMESPACE Kestrel:: DESTINATION ${KESTREL_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KestrelConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/KestrelConfig.cmake
                              INSTALL_DESTINATION ${KESTREL_CMAKE_DIR})
# A 4.x client builds against any later 4.x; a new major version may break it.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/KestrelConfigVersion.cmake
                                 VERSION ${KESTREL_PACKAGE_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/KestrelConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/KestrelConfigVersion.cmake
        DESTINATION ${KESTREL_CMAKE_DIR})
