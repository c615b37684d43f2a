zt_bench(window zt_window Qt6::Test)
