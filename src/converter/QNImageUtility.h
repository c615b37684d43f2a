#pragma once

#include "core/cl_string.h"

#include <cstdint>

class CLArray;
class CLData;
class CLString;

enum QNImageType : int {
    QNImageTypeUnknown = 0,
    QNImageTypeGIF = 1,
    QNImageTypeJPEG = 2,
    QNImageTypePNG = 3,
    QNImageTypeSWF = 4,
    QNImageTypeTIFF = 5,
    QNImageTypeWMF = 6,
    QNImageTypeEMF = 7,
    QNImageTypeBMP = 8,
    QNImageTypePDF = 9,
    QNImageTypeICO = 10,
};

// Picture type, MIME type, extensions and pixel size from a picture's first
// bytes and from names, without decoding the picture.
class QNImageUtility
{
public:
    // Outputs may be null; they are written only when a size was found.
    // Data too short for its header counts as not recognised.
    static QNImageType imageInfo(
        CLData *data, uint64_t *width, uint64_t *height, uint32_t *depth, uint32_t *components);
    static CLString *mimeTypeAndImageInfo(
        CLData *data, uint64_t *width, uint64_t *height, uint32_t *depth, uint32_t *components);
    static CLString *mimeTypeForType(int type);
    static QNImageType typeForMimeType(cl_string mime);
    static CLArray *preferedExtensionsForType(int type);
    static QNImageType typeForExtension(cl_string extension);
    static CLArray *preferedExtensionsForMimeType(CLString *mime);
};
