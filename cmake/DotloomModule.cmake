# Helpers that keep each module's CMakeLists.txt to a few lines: a module is a
# folder of sources (one main type per file) plus an optional tests/ folder.

# dotloom_module(NAME DEPS dep... [FOLDERS dir...]) builds every .cpp in the
# current folder (not tests/) into a static library NAME. FOLDERS names
# subfolders to build into the one library instead, for folders whose types know
# each other.
function(dotloom_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;FOLDERS" ${ARGN})
    set(folders ${ARG_FOLDERS})
    if(NOT folders)
        set(folders .)
    endif()
    set(sources)
    foreach(folder ${folders})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} dotloom_warnings)
endfunction()

# dotloom_tests(NAME DEPS dep... [FOLDERS dir...]) builds every tests/*.cpp (of
# each folder given, or of the current one) into one GoogleTest executable and
# registers its cases with CTest.
function(dotloom_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS;FOLDERS" ${ARGN})
    if(NOT DOTLOOM_BUILD_TESTS)
        return()
    endif()
    set(folders ${ARG_FOLDERS})
    if(NOT folders)
        set(folders .)
    endif()
    set(sources)
    foreach(folder ${folders})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tests/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock dotloom_warnings)
    target_compile_definitions(${name} PRIVATE DOTLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
