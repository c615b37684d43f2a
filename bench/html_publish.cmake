zt_bench(html_publish zt_html Qt6::Widgets)
