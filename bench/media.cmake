zt_bench(media zt_media Qt6::Test)
