/*
 * Builds the dialog's labels, licence button and grid once, and leaves the labels empty until
 * showWindow fills them from the main bundle. Each showing reads the texts and icon again, fits
 * the window to its contents the first time, lets it grow if the rights notice needs more room,
 * and then centres it. That order matters, because the growth is measured from the laid-out label
 * and the centring needs the final size.
 */
#include "app/KPAboutController.h"

#include "app/KPHelpBook.h"
#include "app/KPInfoPanel.h"
#include "platform/Bundle.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace aboutdetail {

QString infoString(const char *key)
{
    return platform::Bundle::main()
        .objectForInfoDictionaryKey(QString::fromUtf8(key))
        .toString();
}

} // namespace aboutdetail

using aboutdetail::infoString;

KPAboutController::KPAboutController(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KPAboutController"));
    // The title is filled in here only, while the labels are refreshed at each showing.
    setWindowTitle(KPHelpBook::fillFormat(
        platform::Bundle::main().localizedString(QStringLiteral("About %@")), { appName() }));
    _applicationIcon = new QLabel(this);
    _applicationName = new QLabel(this);
    _buildVersion = new QLabel(this);
    _copyright = new QLabel(this);
    _applicationName->setObjectName(QStringLiteral("applicationName"));
    _buildVersion->setObjectName(QStringLiteral("buildVersion"));
    _copyright->setObjectName(QStringLiteral("copyright"));
    QFont nameFont = _applicationName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    _applicationName->setFont(nameFont);
    // The rights notice is the quieter text.
    QPalette quiet = _copyright->palette();
    quiet.setColor(QPalette::WindowText, quiet.color(QPalette::PlaceholderText));
    _copyright->setPalette(quiet);
    _copyright->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *license = new QPushButton(
        platform::Bundle::main().localizedString(QStringLiteral("License Agreement")), this);
    license->setObjectName(QStringLiteral("showLicense"));
    connect(license, &QPushButton::clicked, this, [this] { showLicense(this); });

    auto *layout = new QGridLayout(this);
    // The icon spans all four rows and stays at the top, so a tall rights notice does not pull it
    // down.
    layout->addWidget(_applicationIcon, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(_applicationName, 0, 1);
    layout->addWidget(_buildVersion, 1, 1);
    layout->addWidget(_copyright, 2, 1);
    layout->addWidget(license, 3, 1, Qt::AlignLeft);
    // Room to spare goes to the texts, not to the picture's column.
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    // The window can be enlarged by hand but not made smaller than its contents need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

QString KPAboutController::versionString()
{
    // The third placeholder is filled with an empty string, so 2.1 and 340 give "Version 2.1 (340)
    // " with the space before it kept.
    return KPHelpBook::fillFormat(
        platform::Bundle::main().localizedString(QStringLiteral("Version %@ (%@) %@")),
        { infoString("CFBundleShortVersionString"), infoString("CFBundleVersion"), QString() });
}

QString KPAboutController::appName() { return infoString("CFBundleDisplayName"); }

QString KPAboutController::copyright() { return infoString("NSHumanReadableCopyright"); }

QIcon KPAboutController::icon()
{
    // A program run from its build has no icon from the desktop's theme:
    // the picture shipped with it stands in, so the box never shows a blank.
    const QIcon windowIcon = QApplication::windowIcon();
    if (!windowIcon.isNull())
        return windowIcon;
    const QIcon themed = QIcon::fromTheme(QStringLiteral("zentaly"));
    if (!themed.isNull())
        return themed;
    const QString shipped = platform::Bundle::main().pathForResource(
        QStringLiteral("zentaly"), QStringLiteral("svg"), QStringLiteral("Images"));
    // With no shipped picture the icon is null, and showWindow then sets an empty pixmap.
    return shipped.isEmpty() ? QIcon() : QIcon(shipped);
}

void KPAboutController::showWindow(QObject *)
{
    const QIcon appIcon = icon();
    _applicationIcon->setPixmap(appIcon.isNull() ? QPixmap() : appIcon.pixmap(64, 64));
    _applicationName->setText(appName());
    _buildVersion->setText(versionString());
    _copyright->setText(copyright());
    // Later showings skip this, so a size the user chose is kept apart from any growth below.
    if (!_fitted) {
        adjustSize();
        _fitted = true;
    }
    adjustWindowSize();
    KPInfoPanel::showCentred(this);
}

void KPAboutController::adjustWindowSize()
{
    const QSize before = _copyright->size();
    const QSize needed = _copyright->sizeHint();
    // With a label of 200 by 16 and a hint of 180 by 32, the differences are -20 and 16: the label
    // becomes 200 by 32 and the window gets 16 taller, its width unchanged.
    const int growWidth = needed.width() - before.width();
    const int growHeight = needed.height() - before.height();
    if (growWidth <= 0 && growHeight <= 0)
        return;
    _copyright->resize(before.expandedTo(needed));
    resize(width() + qMax(0, growWidth), height() + qMax(0, growHeight));
}

bool KPAboutController::showLicense(QObject *)
{
    const QString path = platform::Bundle::main().pathForResource(
        QStringLiteral("License"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return false;
    // The path is turned into a file URL, so characters such as "#" in a folder name stay part of
    // the path. The result is also false when the desktop cannot open it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
