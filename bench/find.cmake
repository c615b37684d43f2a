zt_bench(find zt_inspectors)
