zt_fuzz(online_records zt_online Qt6::Widgets)
