zt_bench(office zt_importexport Qt6::Widgets)
