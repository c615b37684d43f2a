# The online services give the research notes their reader.
zt_fuzz(map_input zt_online Qt6::Widgets)
