zt_bench(startscreen zt_app)
