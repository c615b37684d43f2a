zt_bench(suggestions zt_app Qt6::Network)
target_include_directories(bench_suggestions PRIVATE ${CMAKE_SOURCE_DIR}/tests)
