zt_fuzz(suggestion_reply zt_views)
