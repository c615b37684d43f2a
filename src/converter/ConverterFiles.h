#pragma once

class CLData;
class CLString;

// Writes bytes into a folder under the name, or, when a different file has
// that name already, under name_001, name_002 ...; a file there with the same
// bytes is reused. Answers the path written or reused, nil on failure.
CLString *cvtWriteFreeFile(CLString *folder, CLString *name, CLData *bytes);
// A path standardised and, when relative, made absolute against the current folder.
CLString *cvtAbsolutePath(CLString *path);
