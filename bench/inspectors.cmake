zt_bench(inspectors zt_inspectors Qt6::Test)
