zt_fuzz(core_zip zt_core)
