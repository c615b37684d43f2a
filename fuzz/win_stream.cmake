zt_fuzz(win_stream zt_winedition)
