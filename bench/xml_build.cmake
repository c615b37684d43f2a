zt_bench(xml_build zt_platform)
