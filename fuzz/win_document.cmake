zt_fuzz(win_document zt_winedition)
