zt_fuzz(capture_text zt_capture Qt6::Widgets)
