# The fuzz targets as a library, shared by the fuzzers (fuzz/) and the
# corpus test (tests/); included from both, defined once.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../tests/fixtures/Fixtures.cmake)
add_library(skinloft_fuzz_targets STATIC ${CMAKE_CURRENT_LIST_DIR}/Targets.cpp)
target_include_directories(skinloft_fuzz_targets PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(skinloft_fuzz_targets PUBLIC skinloft_core skinloft_fixtures)
