#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

// The predefined button styles of exported pages ("*.btn" files beside their
// state pictures) and the drawing of a titled button of any width from one:
// the style's picture keeps its left and right caps and repeats its middle.
//
// A style file is UTF-8 text of at least 8 lines: line 0 the font (name,
// size, traits 1 bold 2 italic, tab-separated), line 2 the title colour
// "#RRGGBB", line 3 the gaps "{{L, T}, {R, B}}" (left cap, top margin,
// right cap, bottom margin), lines 7 on one state picture each.
class KPEHTButtonsDrawer
{
public:
    // The styles in `folder`, read on first use.
    explicit KPEHTButtonsDrawer(const QString &folder);
    // The drawer of the shipped styles ("Html/Buttons" among the resources).
    static KPEHTButtonsDrawer &sharedButtonsDrawer();

    QStringList buttonNames();
    int numberOfStatesForButton(const QString &name);
    // Null for an unknown style or a state it has no picture for. A width
    // below 20 fits the title.
    QImage drawButton(const QString &name, const QString &title, float width, int state);

    // The widest button drawn; wider requests are cut to it.
    static constexpr int kMaximumWidth = 16384;

private:
    struct Style
    {
        std::optional<QFont> font;
        QColor color;
        QRect gaps;
        QList<QImage> images;
    };
    void loadButtons();
    static std::optional<QFont> fontFromLine(const QString &line);

    QString _folder;
    bool _loaded = false;
    QHash<QString, Style> _buttons;
};
