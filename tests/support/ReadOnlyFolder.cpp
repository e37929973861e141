/*
 * Mounts a read-only copy of the content. When no volume mounts, it instead removes write
 * permission from the content folder itself and gives it back in the destructor.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>

ReadOnlyFolder::ReadOnlyFolder(const QString& content)
    : m_volume(std::make_unique<FuseVolume>(FuseVolume::Kind::ReadOnlyExt2, content))
{
    if (m_volume->isMounted()) {
        m_path = m_volume->path();
    } else {
        m_volume.reset();
        m_path = content;
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Whether a file can be created here decides isReadOnly, whichever way was taken; a probe that
    // was created is removed.
    QFile probe(filePath(QStringLiteral(".probe")));
    m_readOnly = !probe.open(QIODevice::WriteOnly);
    if (!m_readOnly)
        probe.remove();
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (!m_volume)
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
