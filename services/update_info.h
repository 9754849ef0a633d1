#pragma once
// The update client's state as the window sees it: a copy taken under the client's lock. The
// status bar reads the first six fields.

#include <cstdint>
#include <string>

namespace upd {

struct UpdateInfo {
    bool available = false;          // a newer version with a download address is known
    std::string version;             // the offered version text; "" while none
    bool downloading = false;        // a download was started and has not ended
    std::uint64_t receivedBytes = 0; // in a copy: the bytes received so far by the download
    bool ready = false;              // the download ended and the new program file is written
    bool downloadFailed = false;     // the last download failed
    bool checked = false;            // a check ended in this run, or today's stored result was taken
    bool checkFailed = false;        // the last check got no readable manifest
    std::string notes;               // the offered version's release notes
    std::string filePath;            // the downloaded file; set together with ready
};

}  // namespace upd
