#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QString>
#include <array>

// One state of a template button: its picture and that picture cut into a
// left cap, a middle and a right cap.
class KPHTMLButtonStruct
{
public:
    // Everything cleared; the state is not usable.
    void reset() { *this = KPHTMLButtonStruct(); }

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    const QImage &image() const { return _image; }
    void setImage(const QImage &image) { _image = image; }
    const QString &buttonPath() const { return _buttonPath; }
    void setButtonPath(const QString &path) { _buttonPath = path; }
    const QImage &imageLeft() const { return _imageLeft; }
    void setImageLeft(const QImage &image) { _imageLeft = image; }
    const QImage &imageCenter() const { return _imageCenter; }
    void setImageCenter(const QImage &image) { _imageCenter = image; }
    const QImage &imageRight() const { return _imageRight; }
    void setImageRight(const QImage &image) { _imageRight = image; }

private:
    bool _enabled = false;
    QImage _image;
    QString _buttonPath;
    QImage _imageLeft, _imageCenter, _imageRight;
};

// A button definition file and its three state pictures (normal, hover,
// activate), drawn as buttons of any size. The file is UTF-8 text of at
// least ten lines separated by CR LF:
//
//     Arial<TAB>12<TAB>1      family, point size, style bits (1 bold, 2 italic, 4 underline)
//     1,1                     horizontal and vertical text alignment
//     #000000                 text colour
//     10,10,10,10             text gaps left, top, right, bottom
//     10                      width of each cap
//     30                      smallest button width
//     0                       0 stretches the middle, 1 tiles it
//     normal.png              the state pictures, relative to the file's folder
//     hover.png
//     down.png
class KPTemplateButtonInfo
{
public:
    enum State { Normal = 0, Hover = 1, Activate = 2 };

    KPTemplateButtonInfo() { initializeStructures(); }
    virtual ~KPTemplateButtonInfo() = default;

    // True when the whole file was read; a failed load keeps what was read
    // before the first problem.
    bool loadButtonFromFile(const QString &path);

    const QString &getButtonPath() const { return _filePath; }
    const QString &getButtonName() const { return _filename; }
    int getHorizontalAlignment() const { return _stringAlignmentHrz; }
    int getVerticalAlignment() const { return _stringAlignmentVert; }
    // Normal for 0, hover for 1, activate for any other value.
    const KPHTMLButtonStruct &getButtonForButtonState(int state) const;

    // The middle of the state picture drawn over that size, stretched or
    // tiled; null for a state without a picture.
    QImage getImage(int state, QSize size) const;
    QImage createImage(const KPHTMLButtonStruct &button, QSize size) const;
    // A picture wide enough for the text (never below the smallest width),
    // as high as the state picture, with the text on it when `showText`;
    // null for a state without a picture.
    QImage getImage(int state, const QString &text, bool showText) const;
    // Loads the picture of the record's path and cuts it; a picture that
    // cannot be read resets the record.
    bool loadBitmap(KPHTMLButtonStruct &button) const;

protected:
    void initializeStructures();
    bool updateImage(KPHTMLButtonStruct &button) const;

    bool _fontUnderline = false;
    QFont _buttonFont;
    QColor _textColor;
    int _stringAlignmentHrz = 1;
    int _stringAlignmentVert = 1;
    int _renderType = 0;
    QMargins _textGaps;
    int _cornerWidth = 10;
    int _minButtonWidth = 30;
    std::array<KPHTMLButtonStruct, 3> _buttonArray;
    QString _filename;
    QString _filePath;
};

// A loaded button definition with its looks asked by name.
//
//     KPTemplateButton button(folder + "/blue.btn");
//     if (button.hasNormalImage())
//         QImage picture = button.imageNormalForText("Home");
class KPTemplateButton : public KPTemplateButtonInfo
{
public:
    explicit KPTemplateButton(const QString &buttonFile) { loadButtonFromFile(buttonFile); }

    bool hasNormalImage() const { return _buttonArray[Normal].enabled(); }
    bool hasHoverImage() const { return _buttonArray[Hover].enabled(); }
    bool hasActivateImage() const { return _buttonArray[Activate].enabled(); }

    QString fontFace() const { return _buttonFont.family(); }
    int fontSize() const { return int(_buttonFont.pointSizeF()); }
    bool isFontBold() const { return _buttonFont.bold(); }
    bool isFontItalic() const { return _buttonFont.italic(); }
    bool isFontUnderline() const { return _fontUnderline; }
    const QColor &textColor() const { return _textColor; }
    int horizontalAlignment() const { return _stringAlignmentHrz; }
    int verticalAlignment() const { return _stringAlignmentVert; }
    bool isStretching() const { return _renderType == 0; }
    bool isTiling() const { return _renderType == 1; }
    const QMargins &textGaps() const { return _textGaps; }

    QImage imageNormalForSize(QSize size) const { return getImage(Normal, size); }
    QImage imageHoverForSize(QSize size) const { return getImage(Hover, size); }
    QImage imageActivateForSize(QSize size) const { return getImage(Activate, size); }
    QImage imageNormalForText(const QString &text, bool showText = true) const { return getImage(Normal, text, showText); }
    QImage imageHoverForText(const QString &text, bool showText = true) const { return getImage(Hover, text, showText); }
    QImage imageActivateForText(const QString &text, bool showText = true) const
    {
        return getImage(Activate, text, showText);
    }
};
