zt_fuzz(zip_reader zt_foundation)
