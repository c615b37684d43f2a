zt_bench(winedition zt_winedition Qt6::Widgets)
