#pragma once

#include <cstddef>
#include <cstdint>

// Walks over UTF-8 text: a lead byte decides the width (1-4 bytes); stray or
// invalid bytes count as one character. A walk never passes the terminator,
// and a malformed sequence (a missing continuation byte) counts as one byte.

// Bytes of the character at text (0 at the terminator).
size_t utf8_char_width(const char *text);
// Characters of NUL-terminated text.
size_t utf8_strlen(const char *text);
// Characters of the first byteLength bytes.
size_t utf8_strnlen(const char *text, size_t byteLength);
// Decodes the character at *cursor and moves past it; 0 at the terminator.
uint32_t utf8_unichar_next(const char **cursor);
// Compares up to n characters by code point.
int utf8_strncmp(const char *a, const char *b, size_t n);
// Text position after skipping count characters; null when the text ends first.
const char *utf8_skip(const char *text, size_t count);
// A malloc'd copy of n bytes with a terminator.
char *c_strndup(const char *text, size_t n);
// Appends text to a malloc'd buffer (null buffer: a copy), which may be
// grown beyond the text; free it with free(). text may lie in the buffer.
char *c_strcat(char *buffer, const char *text);
