/*
 * Stands in for registry keys and text values with one QSettings INI file per root key under
 * .registry in the machine root folder. Key paths are split on backslashes and rejoined with
 * slashes as INI groups, and every level of a created key holds a .key marker so that keyExists
 * can see empty keys. Each function opens its own QSettings on the file. Writes are flushed and
 * checked through sync and status, so a false return means the file could not be written or read
 * as INI.
 */
#include "platform/sys/Registry.h"

#include "platform/sys/Sys.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

namespace sys {

QString machineRoot()
{
    const QString fromEnv = qEnvironmentVariable("ORVAN_MACHINE_ROOT");
    // An empty variable counts as unset.
    return fromEnv.isEmpty() ? QDir::homePath() : fromEnv;
}

namespace registry {

namespace {

// A key is an INI group; its levels are joined with "/" there. Every
// created key holds this marker, so that an empty key still exists.
const QString keyMarker = QStringLiteral(".key");

QString fileOf(Root root)
{
    // For CurrentUser under /home/u this gives /home/u/.registry/HKEY_CURRENT_USER.ini.
    return joinPath(machineRoot(), QStringLiteral(".registry/") + rootName(root) + QStringLiteral(".ini"));
}

QString groupOf(const QString& keyPath)
{
    // Empty levels are skipped, so "\Software\\App\" and "Software\App" both give the group
    // "Software/App".
    QStringList levels = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return levels.join(QLatin1Char('/'));
}

bool writable(QSettings& settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

QString rootName(Root root)
{
    switch (root) {
    case Root::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case Root::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case Root::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case Root::Users: return QStringLiteral("HKEY_USERS");
    }
    return {};
}

bool keyExists(Root root, const QString& keyPath)
{
    const QString group = groupOf(keyPath);
    // An empty path names the root, which always exists.
    if (group.isEmpty())
        return true;
    QSettings settings(fileOf(root), QSettings::IniFormat);
    // Only the marker counts: values under a group without it do not make the key exist.
    return settings.contains(group + QLatin1Char('/') + keyMarker);
}

bool createKey(Root root, const QString& keyPath)
{
    const QStringList levels = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // An empty path names the root, which cannot be created, so the answer is false.
    if (levels.isEmpty())
        return false;
    // QSettings does not create the folder; a failure here shows later in the status after sync.
    QDir().mkpath(joinPath(machineRoot(), QStringLiteral(".registry")));
    QSettings settings(fileOf(root), QSettings::IniFormat);
    QString group;
    for (const QString& level : levels) {
        // Every prefix gets the marker: "A\B" writes A/.key and A/B/.key.
        group += (group.isEmpty() ? QString() : QStringLiteral("/")) + level;
        settings.setValue(group + QLatin1Char('/') + keyMarker, true);
    }
    return writable(settings);
}

std::optional<QString> readText(Root root, const QString& keyPath, const QString& valueName)
{
    QSettings settings(fileOf(root), QSettings::IniFormat);
    const QString name = groupOf(keyPath) + QLatin1Char('/') + valueName;
    if (!settings.contains(name))
        return std::nullopt;
    const QVariant value = settings.value(name);
    // A value that does not come back as a string, such as a list or a number, reads as missing.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool writeText(Root root, const QString& keyPath, const QString& valueName, const QString& value)
{
    // Creating the key first gives the value a marked key; this opens and syncs the file once
    // more.
    if (!createKey(root, keyPath))
        return false;
    QSettings settings(fileOf(root), QSettings::IniFormat);
    settings.setValue(groupOf(keyPath) + QLatin1Char('/') + valueName, value);
    return writable(settings);
}

bool removeValue(Root root, const QString& keyPath, const QString& valueName)
{
    QSettings settings(fileOf(root), QSettings::IniFormat);
    // Removing an absent name changes nothing and still succeeds when the file can be written.
    settings.remove(groupOf(keyPath) + QLatin1Char('/') + valueName);
    return writable(settings);
}

}  // namespace registry
}  // namespace sys
