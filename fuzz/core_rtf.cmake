zt_fuzz(core_rtf zt_core)
