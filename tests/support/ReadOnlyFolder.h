#pragma once

#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QString>

#include <memory>

// A folder holding a copy of a test folder's files that this process cannot write into: a
// read-only ext2 volume where one can be mounted (what even root cannot override), else a folder
// without write permission. isReadOnly() is false when neither holds, for example a user who may
// mount nothing and ignores permissions.
class ReadOnlyFolder
{
public:
    // Files are taken from `content`, a folder that stays untouched.
    explicit ReadOnlyFolder(const QString& content);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }

private:
    std::unique_ptr<FuseVolume> m_volume;
    QString m_path;
    bool m_readOnly = false;
};
