zt_fuzz(html_template zt_html Qt6::Gui)
