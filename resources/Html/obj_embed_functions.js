// Loaded by every published page; the pages call nothing in it yet.
