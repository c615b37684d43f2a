zt_fuzz(webhost_bridge zt_webhost Qt6::Widgets)
