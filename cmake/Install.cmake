# Installs both libraries with their headers and a package for find_package(Corvane), and the host.

include(CMakePackageConfigHelpers)

set(package_folder lib/cmake/Corvane)

set_target_properties(corvane-commands PROPERTIES EXPORT_NAME Commands INSTALL_RPATH "$ORIGIN")
set_target_properties(corvane-platform PROPERTIES EXPORT_NAME Platform)
set_target_properties(corvane-host PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
target_compile_features(corvane-platform PUBLIC cxx_std_20)

install(TARGETS corvane-commands corvane-platform EXPORT CorvaneTargets
    LIBRARY DESTINATION lib INCLUDES DESTINATION include/corvane)
install(TARGETS corvane-host RUNTIME DESTINATION bin)
install(DIRECTORY commands framework inference platform raster DESTINATION include/corvane FILES_MATCHING PATTERN "*.h")

write_basic_package_version_file(CorvaneConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(EXPORT CorvaneTargets NAMESPACE Corvane:: DESTINATION ${package_folder})
install(FILES cmake/CorvaneConfig.cmake ${PROJECT_BINARY_DIR}/CorvaneConfigVersion.cmake DESTINATION ${package_folder})
