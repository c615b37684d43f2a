zt_fuzz(branch_xml zt_model)
