zt_bench(engine zt_scheduling)
