zt_bench(working_time zt_scheduling)
