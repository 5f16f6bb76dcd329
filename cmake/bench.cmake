# Benchmarks (not tests): `cmake --build BUILD --target bench` prints the
# performance table of docs/performance.md (bench/run.sh) and runs qzx-bench.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(qzx-bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/replay_bench.cpp)
  target_link_libraries(qzx-bench PRIVATE qzx_replay_lib benchmark::benchmark)
  set(qzx_bench_program COMMAND $<TARGET_FILE:qzx-bench>)
  set(qzx_bench_depends qzx-bench)
endif()
add_custom_target(bench
  COMMAND bash "${CMAKE_SOURCE_DIR}/bench/run.sh" "${CMAKE_BINARY_DIR}"
  ${qzx_bench_program}
  DEPENDS qzx-replay qzx_patched ${qzx_bench_depends}
  USES_TERMINAL
  VERBATIM)
