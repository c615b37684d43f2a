zt_bench(companions zt_thumbnail zt_package Qt6::Widgets)
