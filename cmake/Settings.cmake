# Compiler and linker settings that every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers -Werror)

# Fused multiply-add would make pixels depend on the processor.
add_compile_options(-ffp-contract=off)
# Changes no value, and lets loops that choose between two floats be vectorised.
add_compile_options(-fno-trapping-math)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Unique symbols would pin the command library in memory after dlclose.
    add_compile_options(-fno-gnu-unique)
    # gcc 12 reports these inside std::string and std::vector for correct code.
    add_compile_options(-Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds
        -Wno-maybe-uninitialized)
endif()

set(CORVANE_SANITIZE "" CACHE STRING "Value for -fsanitize=")
if(CORVANE_SANITIZE)
    add_compile_options(-fsanitize=${CORVANE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${CORVANE_SANITIZE})
endif()

if(CORVANE_SANITIZE MATCHES "fuzzer")
    # Tracing comparisons is slow, and the fuzzer's mutator knows the format without it.
    add_compile_options(-fno-sanitize-coverage=trace-cmp)
endif()

add_library(corvane-leak-suppressions INTERFACE)
if(CORVANE_SANITIZE MATCHES "address")
    target_sources(corvane-leak-suppressions INTERFACE
        $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/LeakSuppressions.cpp>)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# Collects every source file below the given folders, so that a new file needs no entry anywhere.
function(corvane_sources result)
    list(TRANSFORM ARGN APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    foreach(source IN LISTS sources)
        get_filename_component(folder ${source} DIRECTORY)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        string(MAKE_C_IDENTIFIER ${folder} group)
        set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# With CMAKE_UNITY_BUILD the target's sources are compiled a folder at a time, which is several times as fast as file
# by file. File-local names must therefore differ within a folder.
function(corvane_compile_by_folder target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
