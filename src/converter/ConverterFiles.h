#pragma once

class CLData;
class CLString;

// Writes bytes into a folder under the name, or, when a different file has
// that name already, under name_001, name_002 ...; a file there with the same
// bytes is reused. Answers the path written or reused, nil on failure.
CLString *cvtWriteFreeFile(CLString *folder, CLString *name, CLData *bytes);
// A path standardised and, when relative, made absolute against the current folder.
CLString *cvtAbsolutePath(CLString *path);
// A name from outside made one safe path component: no folders, no
// separators or control characters, no leading dots; "file" when nothing is left.
CLString *cvtSafeFileName(CLString *name);
// A part path ("/ppt/media/image1.png") relative to a folder of the same
// package ("/ppt/slides" gives "../media/image1.png").
CLString *cvtRelativePartPath(CLString *path, CLString *folder);
// A relationship target resolved against the folder of its source part
// ("/ppt/slides" and "../media/a.png" give "/ppt/media/a.png"); a target
// that climbs above the package root stays at the root.
CLString *cvtResolvePartPath(CLString *folder, CLString *target);
// The bytes of a picture linked outside a document: only a local file
// ("file://" with its escapes, or an absolute path) of a sane size that is
// a picture by its own bytes, whatever its name says; nil otherwise.
CLData *cvtLinkedPictureBytes(CLString *target);
