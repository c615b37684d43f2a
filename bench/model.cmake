zt_bench(model zt_model)
