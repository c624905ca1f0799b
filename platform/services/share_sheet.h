#pragma once
// The share sheet: hands a text and a picture file to whatever the device
// shares with (on a phone the system's app chooser; on the desktop the
// game's own share panel). What the player then does with it (shares,
// cancels) never comes back to the game.
#include <string>
#include <vector>

namespace vostrel {

struct ShareRequest {
    std::string text;      // the body text
    // Where the text is a text of the string tables followed by more (the
    // page's address): that text's id (no "@") and what follows it, so a
    // sheet that stays open can show it again in a language chosen
    // meanwhile. Empty: the text is as it is.
    std::string textId;
    std::string textTail;
    std::string filePath;  // the picture's full path
    std::string link;      // empty: the link is part of the text
    std::string subject;
    std::string mimeType = "image/png";
    bool showChooser = true;
    std::string chooserTitle;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void share(const ShareRequest& request) = 0;
};

// The desktop's clipboard (text only).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool setText(const std::string& text) = 0;
};

// Opens a file with the desktop's own viewer for its type.
class FileViewer {
public:
    virtual ~FileViewer() = default;
    virtual bool open(const std::string& path) = 0;
};

// Keeps every request, in order (tests, and headless runs that show nothing).
class ShareRecorder : public ShareSheet {
public:
    void share(const ShareRequest& request) override { requests.push_back(request); }
    std::vector<ShareRequest> requests;
};

}  // namespace vostrel
