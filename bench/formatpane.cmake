zt_bench(formatpane zt_inspectors Qt6::Test)
