zt_bench(rtf_export zt_importexport Qt6::Widgets)
