#pragma once
#include <QString>

// Where the program keeps the user's files on this desktop: the standard locations
// under which the product folders live, and the private temporary base.
class PlatformFolders
{
public:
    // The user's documents folder (XDG documents directory, ~/Documents by default).
    static QString documentsLocation();
    // The user's data folder ($XDG_DATA_HOME, ~/.local/share by default).
    static QString appDataLocation();
    // A folder only this user can reach: $XDG_RUNTIME_DIR when it is a real folder of
    // ours, otherwise "<tmp>/<productName>-<uid>" made 0700, otherwise a fresh 0700
    // folder for this run. Empty only when the temporary location takes no folder.
    static QString privateTempLocation(const QString& productName);

    // Makes `path` a folder owned by this user with mode 0700. A symlink or a folder
    // of another owner in its place is moved aside (or removed) and made afresh.
    static bool ensurePrivateDir(const QString& path);
    // Whether `path` is a real folder (not a symlink) owned by this user and closed to
    // group and others.
    static bool isPrivateDir(const QString& path);
};
