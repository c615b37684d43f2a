zt_bench(importexport_import zt_importexport Qt6::Widgets)
