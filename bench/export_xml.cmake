zt_bench(export_xml zt_window Qt6::Widgets)
