zt_bench(suggestions zt_app Qt6::Network Qt6::Test)
target_include_directories(bench_suggestions PRIVATE ${CMAKE_SOURCE_DIR}/tests)
