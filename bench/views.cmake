zt_bench(views zt_views Qt6::Test)
