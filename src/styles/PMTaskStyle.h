#pragma once

#include "styles/PMBorderStyle.h"
#include "styles/PMFillStyle.h"
#include "styles/PMShadowStyle.h"

// The look of a task's bar on the Gantt chart and the timeline. Its keys
// follow the kind of task: "task.summery" (the stored spelling), "task.milestone",
// "task.standard", or "task" for a branch without task.
class PMTaskStyle : public PMStyle
{
public:
    const char *className() const override { return "PMTaskStyle"; }

    const std::shared_ptr<PMFillStyle> &fillStyle() const;
    const std::shared_ptr<PMBorderStyle> &borderStyle() const;
    void reload() override;
    // The node when it is a task.
    PMContextNode *taskNode() const;

    QColor taskBorderColor() const { return borderStyle()->borderColor(); }
    void setTaskBorderColor(const QColor &value) const { borderStyle()->setBorderColor(value); }

    // A style whose bars have neither fill nor outline colour (the common
    // style, before a Gantt style is chosen) has its bars drawn in the chart's
    // own colours, so that no bar is invisible. The shown colours are the ones
    // the bars are drawn in.
    bool drawsChartColours() const;
    QColor shownFillColor() const;
    QColor shownFillAltColor() const;
    QColor shownBorderColor() const;
    // Stores the chart's colours a style is drawn in, so that setting one of
    // the bar colours leaves the others as they were shown.
    void keepShownColours() const;
    static QColor chartFillColor() { return { 0x5b, 0x9b, 0xd5 }; }
    static QColor chartFillAltColor() { return Qt::gray; }
    static QColor chartBorderColor() { return Qt::darkGray; }
    QColor taskInnerborderColor() const { return borderStyle()->innerBorderColor(); }
    void setTaskInnerborderColor(const QColor &value) const
    {
        borderStyle()->setInnerBorderColor(value);
    }
    float taskBorderWidth() const { return borderStyle()->borderWidth(); }
    void setTaskBorderWidth(float value) const { borderStyle()->setBorderWidth(value); }
    float taskInnerBorderWidth() const { return borderStyle()->innerBorderWidth(); }
    void setTaskInnerBorderWidth(float value) const { borderStyle()->setInnerBorderWidth(value); }
    qint64 taskBorderType() const { return borderStyle()->borderType(); }
    void setTaskBorderType(qint64 value) const { borderStyle()->setBorderType(value); }
    qint64 taskBorderDash() const { return borderStyle()->borderDashtype(); }
    void setTaskBorderDash(qint64 value) const { borderStyle()->setBorderDashtype(value); }
    float taskBorderCornerWidth() const { return borderStyle()->borderCornerWidth(); }
    void setTaskBorderCornerWidth(float value) const { borderStyle()->setBorderCornerWidth(value); }
    float taskBorderCornerHeight() const { return borderStyle()->borderCornerHeight(); }
    void setTaskBorderCornerHeight(float value) const
    {
        borderStyle()->setBorderCornerHeight(value);
    }
    QColor taskCompletionColor() const;
    void setTaskCompletionColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral(".completioncolor"));
    }
    float taskBarHeight() const { return floatAttribute(QStringLiteral(".barheight"), 10); }
    void setTaskBarHeight(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".barheight"));
    }
    float taskCompletionHeight() const
    {
        return floatAttribute(QStringLiteral(".completionheight"), 4);
    }
    void setTaskCompletionHeight(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".completionheight"));
    }
    float taskCompletionYPos() const
    {
        return floatAttribute(QStringLiteral(".completionypos"), 2);
    }
    void setTaskCompletionYPos(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".completionypos"));
    }
    bool taskHidden() const { return boolAttribute(QStringLiteral("task.hidden"), false); }
    void setTaskHidden(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("task.hidden"));
    }
    QColor taskResourceColor() const;
    void setTaskResourceColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("task.resourcecolor"));
    }
    QColor taskTextColor() const;
    void setTaskTextColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("task.textcolor"));
    }
    bool taskShowResources() const
    {
        return boolAttribute(QStringLiteral("task.showresources"), false);
    }
    void setTaskShowResources(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("task.showresources"));
    }
    bool taskShowTaskName() const
    {
        return boolAttribute(QStringLiteral("task.showtaskname"), false);
    }
    void setTaskShowTaskName(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("task.showtaskname"));
    }
    bool taskShowTaskNames() const
    {
        return boolAttribute(QStringLiteral("task.showtasknames"), false);
    }
    void setTaskShowTaskNames(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("task.showtasknames"));
    }
    qint64 taskTimelinePosition() const
    {
        return integerAttribute(QStringLiteral("task.timeline.showabove"), 1);
    }
    void setTaskTimelinePosition(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("task.timeline.showabove"));
    }

protected:
    void postInit() override;

private:
    mutable std::shared_ptr<PMFillStyle> _fillStyle;
    mutable std::shared_ptr<PMBorderStyle> _borderStyle;
};

// The task-information box of a branch ("info") or of the whole document
// ("document.info"): which information properties show, its frame, fill,
// shadow, position and fonts.
class PMInfoStyle : public PMStyle
{
public:
    const char *className() const override { return "PMInfoStyle"; }

    const std::shared_ptr<PMFillStyle> &fillStyle() const;
    const std::shared_ptr<PMBorderStyle> &borderStyle() const;
    const std::shared_ptr<PMShadowStyle> &shadowStyle() const;
    void reload() override;

    // The eleven information properties, in display order.
    static const QStringList &allInfoProperties();
    // Those that can show for a time-scale type and layout type; empty for none.
    static QStringList infoPropertiesForTimeScale(quint32 timeScale, qint32 layoutType);

    // A stored text of more than three characters names the property whose
    // value counts.
    qint64 showInfoForProperty(const QString &name) const;
    // -1 removes the switch.
    void setShowInfoForProperty(qint64 value, const QString &name) const;
    void setAllShowInfo(qint64 value) const;
    void removeShowInfoForProperty(const QString &name) const;
    void removeAllShowInfoProperties() const;

    QColor infoFrameColor() const { return borderStyle()->borderColor(); }
    void setInfoFrameColor(const QColor &value) const { borderStyle()->setBorderColor(value); }
    QColor infoFrameFillColor() const { return fillStyle()->fillColor(); }
    void setInfoFrameFillColor(const QColor &value) const { fillStyle()->setFillColor(value); }
    QColor infoFrameFillAltColor() const { return fillStyle()->fillAltColor(); }
    void setInfoFrameFillAltColor(const QColor &value) const
    {
        fillStyle()->setFillAltColor(value);
    }
    qint64 infoFillType() const { return fillStyle()->fillKind(); }
    void setInfoFillType(qint64 value) const { fillStyle()->setFillKind(value); }
    qint64 infoFillPattern() const { return fillStyle()->fillMode(); }
    void setInfoFillPattern(qint64 value) const { fillStyle()->setFillMode(value); }
    qint64 fillPattern() const { return integerAttribute(QStringLiteral(".fill.mode"), 0); }
    void setFillPattern(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral(".fill.mode"));
    }
    std::optional<QFont> infoTextFont() const;
    QColor infoFontColor() const;
    void setInfoFontColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral(".font.color"));
    }
    float infoXPos() const { return floatAttribute(QStringLiteral(".xpos"), 0); }
    void setInfoXPos(float value) const { setFloatForAttribute(value, QStringLiteral(".xpos")); }
    float infoYPos() const { return floatAttribute(QStringLiteral(".ypos"), 0); }
    void setInfoYPos(float value) const { setFloatForAttribute(value, QStringLiteral(".ypos")); }
    bool infoExpandbranchwidth() const
    {
        return boolAttribute(QStringLiteral(".expandbranchwidth"), true);
    }
    void setInfoExpandbranchwidth(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral(".expandbranchwidth"));
    }
    bool infoExpandbranchheight() const
    {
        return boolAttribute(QStringLiteral(".expandbranchheight"), false);
    }
    void setInfoExpandbranchheight(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral(".expandbranchheight"));
    }
    QColor infoFontColorForPropertyColumn(const QString &name, const QString &column = {}) const;
    void setInfoFontColorForPropertyColumn(
        const QColor &value, const QString &name, const QString &column = {}) const;
    std::optional<QFont> infoFontForPropertyColumn(
        const QString &name, const QString &column = {}) const;
    void setInfoFontForValuePropertyColumn(
        const std::optional<QFont> &value, const QString &name, const QString &column = {}) const;

protected:
    void postInit() override;

private:
    mutable std::shared_ptr<PMFillStyle> _fillStyle;
    mutable std::shared_ptr<PMBorderStyle> _borderStyle;
    mutable std::shared_ptr<PMShadowStyle> _shadowStyle;
};
