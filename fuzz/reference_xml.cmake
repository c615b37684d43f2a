zt_fuzz(reference_xml zt_model)
