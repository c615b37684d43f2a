zt_fuzz(media_readers zt_media Qt6::Widgets)
