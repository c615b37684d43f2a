zt_fuzz(note_rtf zt_foundation)
