#pragma once

#include "inspectors/Mixed.h"
#include "widgets/WholeEntrySpinBox.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QNColorWell;
class QNFlexibleSlider;
class QNPaletteColorWell;
class QPushButton;
class QSpinBox;
class KPWindowController;
class QFont;

// Fills a face pop-up with a family's faces, each written in its own
// typeface; empties it for a family that is not installed.
void showFacesOfFamily(QComboBox *faces, const QString &family);
// Shows a font in a family and a face pop-up: its family, or the most
// similar installed one, and its face, each named even when the pop-up's
// list lacks it (a font the style names but the machine lacks still shows).
void showFontInPopUps(QComboBox *families, QComboBox *faces, const QFont &font);
// The window's font panel for what the map has selected: the map takes the
// keyboard back from the pane's button first, since the panel changes the
// fonts of the map's selection while the map has the window's keyboard.
void showFontPanelOfWindow(KPWindowController *window, QObject *sender);

// A titled block of controls that a pane stacks into its containers.
class KPPaneSection : public QWidget
{
public:
    KPPaneSection(QWidget *parent, const QString &title);
    QFormLayout *form() const { return _form; }

private:
    QFormLayout *_form;
};

// The wiring between a pane's attributes and its controls, which stands in
// for bindings: every control reads its attribute through a getter whenever
// the pane refreshes, and writes through a setter when the user changes it.
// A getter answering no value shows the control empty and disabled; multiple
// values show as a mixed state (a partly checked box, a blank field):
//
//     KPPaneControls controls;
//     controls.check(section, tr("Word wrap"),
//         [this] { return mixed(attributes.documentWordWrap()); },
//         [this](bool on) { attributes.setDocumentWordWrap(on); });
//     controls.refresh();   // from the pane's updateControls
//
// Refreshing blocks the controls' signals, so reading writes nothing back.
class KPPaneControls
{
public:
    template <class T> static Mixed<T> mixed(const std::optional<T> &value)
    {
        return value ? Mixed<T>(*value) : Mixed<T>::noSelection();
    }

    QCheckBox *check(KPPaneSection *section, const QString &title, std::function<Mixed<bool>()> get,
        std::function<void(bool)> set);
    // Readers of a task's typed priority and completion, read whole and in
    // range (KPTypedTaskValues), for the boxes of every pane and sheet.
    static WholeEntry::Reader typedPriority();
    static WholeEntry::Reader typedCompletion();
    // Number boxes take every key and judge the whole entry when it ends
    // (WholeEntrySpinBox): one that does not read, by `read` when given, or
    // lies outside the range is refused aloud (an alert "Invalid value", or
    // the refusal set here) and the box shows the value again.
    void setRefusal(WholeEntry::Refusal refusal) { _refusal = std::move(refusal); }
    WholeEntry::Refusal refusal() const;
    // The alert "Invalid value", for number boxes outside a pane too.
    static WholeEntry::Refusal alertRefusal();
    QSpinBox *integer(KPPaneSection *section, const QString &title, int minimum, int maximum,
        std::function<Mixed<qint64>()> get, std::function<void(qint64)> set,
        WholeEntry::Reader read = {});
    QDoubleSpinBox *number(KPPaneSection *section, const QString &title, double minimum,
        double maximum, std::function<Mixed<double>()> get, std::function<void(double)> set);
    // A flexible slider over a range read again at each refresh (the range
    // a layout found), for values that can run far.
    QNFlexibleSlider *flexibleSlider(KPPaneSection *section, const QString &title,
        std::function<std::pair<double, double>()> range, std::function<Mixed<double>()> get,
        std::function<void(double)> set);
    QComboBox *choice(KPPaneSection *section, const QString &title, const QStringList &items,
        std::function<Mixed<qint64>()> get, std::function<void(qint64)> set);
    // A choice among texts that change (printers, papers): the list is read
    // again at each refresh.
    QComboBox *textChoice(KPPaneSection *section, const QString &title,
        std::function<QStringList()> items, std::function<Mixed<QString>()> get,
        std::function<void(const QString &)> set);
    // Without a setter the field is read only.
    QLineEdit *text(KPPaneSection *section, const QString &title,
        std::function<Mixed<QString>()> get, std::function<void(const QString &)> set = {});
    // A palette well: its swatch offers the default palette and the colours
    // the window's document already uses, its button the colour dialog.
    QNPaletteColorWell *color(KPPaneSection *section, const QString &title,
        std::function<Mixed<QColor>()> get, std::function<void(const QColor &)> set);
    // A button whose enabled state follows a test at every refresh; no test
    // keeps it disabled (what it opens comes later).
    QPushButton *button(KPPaneSection *section, const QString &title, std::function<void()> action,
        std::function<bool()> enabled = {});
    // Anything else a refresh must do.
    void onRefresh(std::function<void()> refresh) { _refreshers << std::move(refresh); }

    void refresh() const;

    // Puts the sections, in order, into the container at its width and
    // parks every other section the container held in the holder, hidden,
    // so the container stacks exactly what it shows.
    static void fillContainer(
        QWidget *container, QWidget *holder, const QList<QWidget *> &sections);
    static constexpr int sectionWidth = 272;

    // Asks for one picture file, starting in the folder last used for
    // pictures ("KPLastPictureFolder") when it still exists; empty when the
    // user cancels.
    static QString choosePictureFile(const QString &message, const QString &typesName);
    // The inspector type the window's sidebar shows; 0 ("Mind Map") for a
    // window without a sidebar yet.
    static qint32 activeInspectorType(KPWindowController *controller);

private:
    QList<std::function<void()>> _refreshers;
    WholeEntry::Refusal _refusal;
};
