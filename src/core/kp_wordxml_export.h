#pragma once

class CLFileWrapper;
class XMLElement;

// What the conversion of rich text into WordprocessingML needs of the Word
// exporter: a place for pictures and the exporter's clear-formatting switch.
// The exporter itself lives with the converters and implements this.
class kp_wordxml_export
{
public:
    virtual ~kp_wordxml_export() = default;

    // Stores the picture among the exporter's files under a free name and
    // answers the element ("w:drawing" with an inline picture) that shows it
    // at the given size in EMU; without a size (0), at its own.
    virtual XMLElement *addPicture(CLFileWrapper *picture, long extentX, long extentY) = 0;

    // From the option "msword-branch-textnotes-clearformatting" (0 when
    // absent): when not 0, notes are converted without font names and sizes.
    int clearFormatting = 0;
};
