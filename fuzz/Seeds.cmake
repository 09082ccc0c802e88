# make-seeds, the program that writes the fuzz targets' seeds and the
# hostile inputs kept in tests/corpus through the fixtures' builders;
# included from fuzz/ (fuzz/run.sh) and tests/ (the seeds test), defined
# once. It takes the journal target's ZQM file from the targets.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
add_executable(make-seeds ${CMAKE_CURRENT_LIST_DIR}/MakeSeeds.cpp)
target_link_libraries(make-seeds PRIVATE skinloft_fuzz_targets)
