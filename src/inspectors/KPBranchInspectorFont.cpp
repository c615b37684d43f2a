// The title font controls of the topic format pane.
#include "inspectors/KPBranchInspector.h"

#include "foundation/text/FontList.h"
#include "styles/PMBranchStyle.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <cmath>

// Carries a choice of family, face or size from the controls to the selected topics, and shows
// their current font in return. The last selected style stands for the whole selection: each
// action starts from its font, replaces the part the user chose and passes the result to
// setBranchTitleFont. With no style selected there is no font, and the actions and the refresh do
// nothing. The pop-ups must be built before a refresh can fill them.
std::optional<QFont> KPBranchInspector::branchTitleFontSingle() const
{
    if (_styles.isEmpty())
        return std::nullopt;
    return _styles.last()->branchTextFont();
}

QString KPBranchInspector::shownFamilyForFont(const QFont &font)
{
    return FontList::shownFamilyForName(font.family());
}

void KPBranchInspector::fontListAction(const QString &family)
{
    const std::optional<QFont> shown = branchTitleFontSingle();
    if (!shown || family.isEmpty())
        return;
    QString face = KPFont::faceName(*shown);
    const QStringList faces = FontList::fontFacesForFamilyName(family);
    // The present face is kept if the new family has it, otherwise the family's first face is
    // taken. If the family lists no faces, the old name is passed on.
    if (!faces.contains(face) && !faces.isEmpty())
        face = faces.first();
    setBranchTitleFont(KPFont::fontWithFamilyFaceSize(*shown, family, face, 0));
}

void KPBranchInspector::fontFaceAction(const QString &face)
{
    const std::optional<QFont> shown = branchTitleFontSingle();
    if (!shown || face.isEmpty())
        return;
    // The family pop-up is asked first, and the font's own family serves when nothing is chosen
    // there.
    const QString family = _fontsList && _fontsList->currentIndex() >= 0
        ? _fontsList->currentText()
        : shownFamilyForFont(*shown);
    if (face == KPFont::faceName(*shown) && family == shown->family())
        return;
    setBranchTitleFont(KPFont::fontWithFamilyFaceSize(*shown, family, face, 0));
}

void KPBranchInspector::fontSizeAction(double size)
{
    const std::optional<QFont> shown = branchTitleFontSingle();
    if (!shown)
        return;
    const double current = shown->pointSizeF();
    if (size == current && !std::isnan(size) && !std::isnan(current))
        return;
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0))
        return;
    setBranchTitleFont(KPFont::fontWithFamilyFaceSize(*shown, {}, {}, size));
}

void KPBranchInspector::buildFontControls(KPPaneSection *font)
{
    _fontsList = new QComboBox(font);
    _fontsList->setObjectName(QStringLiteral("fontsList"));
    _fontsList->setModel(FontList::fontsAttributedMenu(_fontsList));
    _fontFaces = new QComboBox(font);
    _fontFaces->setObjectName(QStringLiteral("fontFaces"));
    font->form()->addRow(_fontsList);
    font->form()->addRow(_fontFaces);
    // This signal comes from a choice by the user and not from a change made in code, so a refresh
    // does not write a font back.
    QObject::connect(_fontsList, &QComboBox::activated, this,
        [this](int index) { fontListAction(_fontsList->itemText(index)); });
    QObject::connect(_fontFaces, &QComboBox::activated, this,
        [this](int index) { fontFaceAction(_fontFaces->itemText(index)); });
}

void KPBranchInspector::refreshFontControls()
{
    if (!_fontsList)
        return;
    const std::optional<QFont> shown = branchTitleFontSingle();
    if (!shown)
        return;
    const QSignalBlocker familyBlock(_fontsList);
    const QSignalBlocker faceBlock(_fontFaces);
    showFontInPopUps(_fontsList, _fontFaces, *shown);
}
