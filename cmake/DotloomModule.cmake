# Helpers that keep each module's CMakeLists.txt to a few lines: a module is a
# folder of sources (one main type per file) plus an optional tests/ folder.

# dotloom_module(NAME DEPS dep...) builds every .cpp in the current folder
# (not tests/) into a static library NAME.
function(dotloom_module name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} dotloom_warnings)
endfunction()

# dotloom_tests(NAME DEPS dep...) builds every tests/*.cpp into one GoogleTest
# executable and registers its cases with CTest.
function(dotloom_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    if(NOT DOTLOOM_BUILD_TESTS)
        return()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock dotloom_warnings)
    target_compile_definitions(${name} PRIVATE DOTLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
