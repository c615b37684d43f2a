zt_bench(zip zt_foundation)
