zt_bench(outline zt_views Qt6::Test)
