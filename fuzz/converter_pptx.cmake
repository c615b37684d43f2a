zt_fuzz(converter_pptx zt_converter)
