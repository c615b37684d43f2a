// Closes a style table read through PMStyleTable.h, so the next table may be
// read in the other mode.
#undef PM_STYLE_KEY
#undef PM_STYLE_GETTER
#undef PM_STYLE_SETTER
#undef PM_STYLE_VALUE
#undef PM_STYLE_NAMED_VALUE
#undef PM_STYLE_DEFINE_GETTER_
#undef PM_STYLE_DEFINE_SETTER_
#undef PM_STYLE_TABLE_DECLARE
#undef PM_STYLE_TABLE_DEFINE
#undef PM_STYLE_TABLE_KEYS
