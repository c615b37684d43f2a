zt_fuzz(online_replies zt_online Qt6::Widgets)
