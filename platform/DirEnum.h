#pragma once

#include "platform/DirEntry.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// Appends to `out` the entries of the folder `dir` (a native path, with or without a trailing
// separator) whose names match `pattern`: "*" and "?" wildcards, ASCII letters matched without
// regard to case. "." and ".." are reported like any entry. Reads raw names with readdir, so
// names that are not valid UTF-8 are listed too. Returns false, with `out` as it was, when the
// folder cannot be opened or read to its end, or an entry it lists cannot be asked for its
// status: a listing cut short is never handed out as the folder's content. `error`, when given,
// gets why (the system's error number, for fileErrorOf() and sysErrorText()), or 0.
// `allNames`, when given, gets every name the folder lists but "." and "..", matched or not,
// when the folder was read whole (nothing otherwise): the same pass then tells which names are
// taken, without a second read.
bool enumerateDirectory(const QByteArray& dir, const QByteArray& pattern,
                        std::vector<DirEntry>& out, int* error = nullptr,
                        std::vector<QByteArray>* allNames = nullptr);

// The entries enumerateDirectory would append, handed to `each` one at a time instead, so a
// caller that keeps less of an entry than all of it never holds the whole folder twice. An
// entry's name is valid during its call only: a caller that keeps it copies its bytes. On
// false the entries handed out are no listing of the folder: the caller drops what it kept.
bool enumerateEach(const QByteArray& dir, const QByteArray& pattern,
                   const std::function<void(DirEntry&&)>& each, int* error = nullptr);

// As enumerateEach, with the status calls shared among up to `threads` threads once the
// folder's names are read, for a large folder on a machine with cores to spare (a folder of few
// entries is asked on the calling thread alone). `each` runs on the calling thread, in the
// folder's order, after every status call has ended, so a failure hands out nothing.
bool enumerateEachShared(const QByteArray& dir, const QByteArray& pattern, int threads,
                         const std::function<void(DirEntry&&)>& each, int* error = nullptr);

// Appends to `out` the subfolders of `dir` (links to folders too, "." and ".." never), as
// enumerateDirectory reports them. An entry whose type the read gives as neither a folder nor a
// link is passed by without a status call, so a folder of many files costs its read alone.
// Returns false, with `out` as it was, as enumerateDirectory does.
bool enumerateSubfolders(const QByteArray& dir, std::vector<DirEntry>& out, int* error = nullptr);

// The entry `name` of the folder open as `folderFd`, as enumerateDirectory reports it, with one
// status call (two for a link that leads nowhere). Returns 0, or the system's error number (ENOENT
// when the folder holds no such name).
int readEntry(int folderFd, const QByteArray& name, DirEntry* out);

// True when `name` matches the wildcard `pattern` ("*", "?", ASCII case ignored). Only the
// pattern has wildcards: a "*" or "?" in `name` is a character like any other.
bool wildcardMatch(const QByteArray& pattern, const QByteArray& name);

// True when both paths name the same existing file or folder (the same device and inode), as
// two spellings of one folder do on a file system that ignores letter case.
bool sameEntry(const QByteArray& a, const QByteArray& b);

// A file name's bytes as text for the interface; invalid UTF-8 shows replacement characters.
QString displayName(const QByteArray& nameBytes);

// A path typed or shown in the interface as the file system's bytes.
QByteArray encodePath(const QString& path);

} // namespace platform
