zt_fuzz(core_xml zt_core)
