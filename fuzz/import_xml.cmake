# The importers as the program registers them (the converter-driven and the
# Windows edition's among them), so the import library is linked whole.
zt_fuzz(import_xml zt_importexport Qt6::Gui)
