zt_fuzz(xml_codecs zt_foundation)
