zt_bench(webhost zt_window zt_webhost)
