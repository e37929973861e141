#pragma once

#include <QByteArray>
#include <QString>

// HOME pointed at a folder of the test's own for as long as the object lives. With a music
// setting, the music folder is also named as the desktop names it ("$HOME/Musique" or an
// absolute path) in the user-dirs file of a configuration folder inside that home; that file is
// read only outside the standard paths' test mode, which is therefore off meanwhile (every
// location then lies in the home given) and on again after.
class OwnHome
{
public:
    OwnHome(const QString& home, const QString& musicSetting = QString());
    ~OwnHome();
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    // False when the user-dirs file could not be written.
    bool isReady() const { return m_ready; }

private:
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
    bool m_testMode;
    bool m_ready = true;
};
