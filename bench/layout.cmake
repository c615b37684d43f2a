zt_bench(layout zt_layout)
