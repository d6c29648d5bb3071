// The hive file on disk: reading it, and changing it so that no writer loses another's
// values and no reader ever sees half a file.
//
// A change runs under an exclusive flock on "<hive>.lock": the file is read afresh, changed
// in memory and written to a temporary file in the same folder, which is synced and renamed
// over the hive. A file that does not start with the REGEDIT4 line, is too large, or has
// lines that could not be understood, is first kept as "<hive>.damaged" (".damaged.2" ...
// when that exists), so that a write never drops content the parser skipped. A hive that
// exists but cannot be read is never replaced: the change fails instead. A hive path that is a
// symbolic link stands for the file it points to (one not there yet included): the lock, the
// temporary file and the write are that file's, and the link stays a link. A folder standing
// where the hive or its lock goes fails every change; the standard error names it, once.
#pragma once

#include "platform/WinTypes.h"
#include "platform/registry/RegHive.h"

#include <functional>
#include <string>

// What tells one version of the file from another without reading it.
struct SRegFileId {
    bool bExists = false;
    unsigned long long nDev = 0, nIno = 0, nSize = 0;
    long long nMtimeNs = 0, nCtimeNs = 0;

    bool operator==(const SRegFileId&) const = default;
};

class CRegHiveFile {
public:
    enum ELoad {
        LOAD_OK,
        LOAD_MISSING,    // no file: an empty hive, as on a first run
        LOAD_DAMAGED,    // no header, too large: reads as empty
        LOAD_PARTIAL,    // some lines skipped, the rest kept
        LOAD_UNREADABLE, // exists but cannot be read: reads as empty, never overwritten
    };

    // Larger files are not read (and treated as damaged); writes that would pass it fail.
    static constexpr size_t MAX_FILE_BYTES = 64u << 20;

    static SRegFileId Stat(const std::string& strPath);
    // Reads the file's bytes: LOAD_OK, LOAD_MISSING, LOAD_UNREADABLE (*pnErrno says why) or
    // LOAD_DAMAGED when it is too large. *pId names the version read.
    static ELoad ReadText(const std::string& strPath, std::string& text, SRegFileId* pId,
                          int* pnErrno = nullptr);
    // Turns the bytes ReadText gave into the hive: LOAD_OK, LOAD_PARTIAL or LOAD_DAMAGED.
    static ELoad ParseText(const std::string& text, CRegHive& hive);
    // Both of the above; the hive is empty unless LOAD_OK or LOAD_PARTIAL.
    static ELoad Load(const std::string& strPath, CRegHive& hive, SRegFileId* pId,
                      int* pnErrno = nullptr);

    // Change receives the current hive and sets bChanged when it modified it; a result
    // other than ERROR_SUCCESS stops the update with that result. On success *pHive, *pText
    // and *pId hold what the file now contains.
    using FChange = std::function<LONG(CRegHive& hive, bool& bChanged)>;
    static LONG Update(const std::string& strPath, const FChange& change, CRegHive* pHive,
                       std::string* pText, SRegFileId* pId);

    // errno of a failed file operation as a system error code.
    static LONG ErrorFromErrno(int nErrno);
};
