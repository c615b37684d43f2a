zt_bench(core_xml zt_core)
