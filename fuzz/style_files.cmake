zt_fuzz(style_files zt_package zt_layout Qt6::Gui)
