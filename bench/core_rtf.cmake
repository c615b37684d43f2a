zt_bench(core_rtf zt_core)
