zt_bench(gantt zt_gantt Qt6::Test)
