zt_bench(styles zt_model)
