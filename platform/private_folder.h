#pragma once
// The fixed-name files of the private temporary folder (tempFolder(), the system's "c:\temp").
// Every reader and writer of those files, the control and the program alike, goes through
// here. The names inside the folder are fixed, so the folder is used only while it is a real
// folder (not a link) owned by this user with no access for others; when it is not, nothing
// in it is read, written or deleted.
//
// The folder is opened once per PrivateFolder and checked on its descriptor; files are
// reached relative to that descriptor without following links, and a file is written anew as
// a new file that is then renamed over the old one, so that a reader never sees half of it.
#include <QByteArray>
#include <QString>

#include <optional>

#include "kxplatform_export.h"

namespace kx {

class KXPLATFORM_EXPORT PrivateFolder {
  public:
    enum Opening {
        OpenExisting,  // a missing folder stays missing (then it holds no file)
        CreateMissing, // a missing folder (and its missing parents) is created, mode 0700
    };
    explicit PrivateFolder(Opening opening = OpenExisting);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // True when the folder is open and private: its files can be used.
    bool isOpen() const { return fd_ >= 0; }
    // True when it was opened with OpenExisting and does not exist.
    bool isMissing() const { return missing_; }
    // True when the folder exists (or was to be created) but is refused.
    bool isRefused() const { return !isOpen() && !isMissing(); }

    // The folder's path.
    const QString& path() const { return path_; }
    // Why the folder is refused, or why the last file operation failed; names the folder or
    // the file ("The temporary folder /x/kx-temp is not used: it is a link.").
    const QString& errorString() const { return error_; }

    // True when the folder holds a regular file of that name (a link is not one).
    bool exists(const QString& name) const;
    // Up to maxBytes from the start of the file. Nothing (with errorString set) when the
    // folder is not open or the file is missing, is not a regular file, or cannot be read.
    std::optional<QByteArray> read(const QString& name, qint64 maxBytes);

    enum Writing {
        Replace,  // the file holds exactly the bytes
        KeepTail, // an older, longer file keeps what lies beyond the bytes
    };
    // Writes the file through a new file renamed over it. False (with errorString set) when
    // the folder is not open or the write fails; then the old file is as it was.
    bool write(const QString& name, const QByteArray& bytes, Writing writing = Replace);
    // Deletes the file (a link is deleted, not followed). True when it is gone or was not
    // there; false (with errorString set) when the folder is not open or it stays.
    bool remove(const QString& name);

    // The name inside the folder of a path "<tempFolder()>/<name>"; empty for any other path.
    static QString nameOf(const QString& path);

  private:
    bool usable(const QString& name) const;
    bool fail(const QString& what, const QString& name, int error);

    int fd_ = -1;
    bool missing_ = false;
    QString path_;
    mutable QString error_;
};

// Up to maxBytes from the start of a file: a file of the private folder through
// PrivateFolder, any other file as it is. Nothing, with `error` set ("Can not open file
// <path>: <reason>", or why the private folder is refused), when it cannot be read.
KXPLATFORM_EXPORT std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes,
                                                          QString* error);

// Writes a file: a file of the private folder through PrivateFolder, any other file where it
// is (KeepTail writes over it from its start). False, with `error` set, when it fails.
KXPLATFORM_EXPORT bool WriteFileStart(const QString& path, const QByteArray& bytes,
                                      PrivateFolder::Writing writing, QString* error);

} // namespace kx
