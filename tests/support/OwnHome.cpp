/*
 * Swaps HOME for the object's lifetime, and with a music setting also XDG_CONFIG_HOME and the
 * standard paths' test mode. The constructor saves all three and the destructor puts them back.
 */
#include "tests/support/OwnHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

OwnHome::OwnHome(const QString& home, const QString& musicSetting)
    : m_savedHome(qgetenv("HOME")), m_savedConfig(qgetenv("XDG_CONFIG_HOME")),
      m_testMode(QStandardPaths::isTestModeEnabled())
{
    qputenv("HOME", QFile::encodeName(home));
    // A null setting changes HOME alone and leaves the object ready.
    if (musicSetting.isNull())
        return;
    const QString config = home + QStringLiteral("/.config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QStandardPaths::setTestModeEnabled(false);
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    // Each step runs only if the step before it succeeded.
    m_ready = QDir().mkpath(config) && dirs.open(QIODevice::WriteOnly) &&
              dirs.write("XDG_MUSIC_DIR=\"" + musicSetting.toUtf8() + "\"\n") > 0;
}

OwnHome::~OwnHome()
{
    qputenv("HOME", m_savedHome);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    QStandardPaths::setTestModeEnabled(m_testMode);
}
