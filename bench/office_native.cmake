zt_bench(office_native zt_importexport Qt6::Widgets)
