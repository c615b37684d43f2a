#include "foundation/system/NSWorkspaceEx.h"

#include "foundation/system/NSProcessInfoEx.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace NSWorkspaceEx {

namespace {
    namespace workspacedetail {

        QString firstLineOf(const QString &path)
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return {};
            // Device-tree strings end in a zero byte.
            const QByteArray content = file.read(256);
            return QString::fromUtf8(content.left(content.indexOf('\0')))
                .section(u'\n', 0, 0)
                .trimmed();
        }

        QString readModel()
        {
            for (const char *path :
                { "/sys/class/dmi/id/product_name", "/proc/device-tree/model" }) {
                const QString model = firstLineOf(QString::fromLatin1(path));
                if (!model.isEmpty())
                    return model;
            }
            return {};
        }

        QString readCPUType()
        {
            const QString architecture = QSysInfo::currentCpuArchitecture();
            if (architecture == u"x86_64")
                return QStringLiteral("x86_64");
            if (architecture == u"i386")
                return QStringLiteral("x86");
            if (architecture == u"arm64")
                return QStringLiteral("ARM64");
            if (architecture.startsWith(u"arm"))
                return QStringLiteral("ARM");
            return {};
        }

    } // namespace workspacedetail
} // namespace

QString versionOS(int32_t *major, int32_t *minor, int32_t *bugFix)
{
    static const NSProcessInfoEx::OperatingSystemVersion version = NSProcessInfoEx::OSVersion();
    static const QString text = QStringLiteral("%1.%2.%3")
                                    .arg(version.majorVersion)
                                    .arg(version.minorVersion)
                                    .arg(version.patchVersion);
    if (major)
        *major = int32_t(version.majorVersion);
    if (minor)
        *minor = int32_t(version.minorVersion);
    if (bugFix)
        *bugFix = int32_t(version.patchVersion);
    return text;
}

double mainScreenScale()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

QString platform()
{
    static const QString model = workspacedetail::readModel();
    return model;
}

QString CPUType()
{
    static const QString type = workspacedetail::readCPUType();
    return type;
}

bool accessibilityDisplayShouldIncreaseContrast()
{
    return platform::UserDefaults::standard().boolValue(QStringLiteral("KPIncreaseContrast"));
}

} // namespace NSWorkspaceEx
