zt_fuzz(import_xml zt_importexport Qt6::Gui)
