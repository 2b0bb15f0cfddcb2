# quorin_library(NAME DIRS [DEPS...]): one static library of every .cpp in src/DIR for each DIR of
# the ;-list DIRS (not their subfolders). Folders without sources give a header-only (INTERFACE)
# library.
function(quorin_library name dirs)
    set(sources "")
    foreach(dir IN LISTS dirs)
        file(GLOB dir_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp")
        list(APPEND sources ${dir_sources})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# quorin_test_suite(NAME DIR [DEPS...]): one GoogleTest program of every .cpp in tests/DIR.
function(quorin_test_suite name dir)
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    # The code under test is optimised as the program's is; the tests' own code needs no more
    # than -O1, which builds it in four fifths of the time -O2 takes.
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
    target_link_libraries(${name} PRIVATE ${ARGN} quorin_test_assets quorin_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endfunction()
