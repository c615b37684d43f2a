# The importers as the program registers them (the converter-driven and the
# Windows edition's among them), so the import library is linked whole.
zt_bench(importexport_import zt_importexport Qt6::Widgets)
