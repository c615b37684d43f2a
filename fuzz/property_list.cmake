zt_fuzz(property_list zt_platform)
