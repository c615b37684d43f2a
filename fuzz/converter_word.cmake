zt_fuzz(converter_word zt_converter)
