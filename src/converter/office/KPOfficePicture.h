#pragma once

class CLData;

// Pictures in the formats Office documents carry. Office suites show PNG,
// JPEG, GIF, BMP, TIFF, EMF and WMF pictures of a document or a presentation,
// but no icon file: a topic's icon, which the map keeps as an ICO file, and
// any picture of the map that is one go in as a PNG of its largest image.
class KPOfficePicture
{
public:
    // The picture as PNG bytes when it is an icon file, else null (the
    // picture goes in as it is). An icon that cannot be read gives null too.
    //
    //     if (CLData *png = KPOfficePicture::PNGDataFromICOData(bytes))
    //         bytes = png;
    static CLData *PNGDataFromICOData(CLData *ico);
};
