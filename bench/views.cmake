zt_bench(views zt_window Qt6::Test)
