# Installs both libraries with their headers and a package for find_package(Corvane), and the host; and sees that
# every program that links the command library loads it.

include(CMakePackageConfigHelpers)

set(package_folder lib/cmake/Corvane)

# A program that calls nothing of the command library would lose it to the linker's --as-needed, and with it the
# classes of the commands in its saved histories: every program and shared library that links it, here or installed,
# calls it before main.
set(links_commands "$<IN_LIST:$<TARGET_PROPERTY:TYPE>,EXECUTABLE;SHARED_LIBRARY;MODULE_LIBRARY>")
target_sources(corvane-commands INTERFACE
    "$<${links_commands}:$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/cmake/CommandClasses.cpp>>"
    "$<${links_commands}:$<INSTALL_INTERFACE:$<INSTALL_PREFIX>/${package_folder}/CommandClasses.cpp>>")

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
install(FILES cmake/CorvaneConfig.cmake cmake/CommandClasses.cpp ${PROJECT_BINARY_DIR}/CorvaneConfigVersion.cmake
    DESTINATION ${package_folder})
