zt_bench(converter zt_converter zt_package Qt6::Widgets)
