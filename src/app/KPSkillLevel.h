#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QButtonGroup;

// Choosing the skill level. The page of the dialog bundle
// ("zentalydialogs/index.html?component=featureLevel") reads the switches of
// the three levels and of the current one, and closes with the switches the
// user picked; these functions are what the web host's handler serves and
// applies. Until a page is installed, `KPSkillLevelDialog` offers the three
// levels in a plain dialog. Main thread only.
namespace KPSkillLevel {

// "features" (and "profiles"): the current level's switches under
// "features", each level's defaults under "beginner", "intermediate" and
// "advanced", and "showCustom" 0.
QVariantMap dialogData();
// A dictionary of switches makes the level whose defaults they are current
// (custom when none is) and saves it; anything else changes nothing.
bool applyResponse(const QVariant &response);
// The page's "Resize" value: "width,height", else 600 by 400.
QSize resizeValue(const QString &value);
// The panel's frame for new content: never below the minimum in either
// direction, keeping the old top edge and horizontal centre.
QRect resizedFrame(const QRect &frame, QSize content, QSize minimum);
// The page's address: the bundle's index with "component=featureLevel", its
// own query items, then "platform", "lan", "theme" and "rev".
QUrl pageURL(const QUrl &index, const QString &language, bool dark, const QString &webRevision);

// Shows the page when the web host installed a runner (it answers whether
// it could), else the plain dialog.
void setPageRunner(std::function<bool(QWidget *parent)> runner);
void choose(QWidget *parent);

} // namespace KPSkillLevel

// The plain chooser: beginner, intermediate or advanced; OK applies it.
class KPSkillLevelDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KPSkillLevelDialog(QWidget *parent = nullptr);
    int chosenLevel() const;
    void setChosenLevel(int level);
    void accept() override;

private:
    QButtonGroup *_levels = nullptr;
};
