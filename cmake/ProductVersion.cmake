# ProductVersion.h, for the resource compiler and any program that prints the version. Targets
# that need it link km_product_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/version/ProductVersion.h @ONLY)
add_library(km_product_version INTERFACE)
target_include_directories(km_product_version INTERFACE ${CMAKE_BINARY_DIR}/generated/version)
