/*
 * Looks up a named build setting: an environment variable of that name wins when it is non-empty;
 * otherwise five known names give the string compiled in under the macro of the same name, and any
 * other name gives an empty string.
 */
#include "platform/sys/Sys.h"

#include <QByteArray>

#include <cstring>

namespace sys {

QString buildSetting(const char* name)
{
    const QByteArray fromEnv = qgetenv(name);
    // A variable set to an empty string counts as unset and falls through to the compiled-in
    // value.
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    if (std::strcmp(name, "ORVAN_HOME_PAGE") == 0)
        return QStringLiteral(ORVAN_HOME_PAGE);
    if (std::strcmp(name, "ORVAN_SUPPORT_MAIL") == 0)
        return QStringLiteral(ORVAN_SUPPORT_MAIL);
    if (std::strcmp(name, "ORVAN_UPDATE_ROOT") == 0)
        return QStringLiteral(ORVAN_UPDATE_ROOT);
    if (std::strcmp(name, "ORVAN_CONNECTION_TEST_HOST") == 0)
        return QStringLiteral(ORVAN_CONNECTION_TEST_HOST);
    if (std::strcmp(name, "ORVAN_PROGRAM_STAMP") == 0)
        return QStringLiteral(ORVAN_PROGRAM_STAMP);
    return {};
}

}  // namespace sys
