zt_bench(print zt_importexport Qt6::Widgets)
