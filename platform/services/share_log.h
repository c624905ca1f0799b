#pragma once
// The share sheet of headless runs: nothing is shown; every request is
// written as one JSON line to "shares.jsonl" in the data folder and handed
// to the analytics log as an event of the service "share" named by the
// share's text, so a playtest can expect it and --events lists it:
//   {"time":…,"service":"share","name":"<text>","file":"…","mimeType":"image/png"}
#include <filesystem>
#include <memory>

#include "platform/services/jsonl_analytics.h"
#include "platform/services/share_sheet.h"

namespace vostrel {

inline constexpr const char* kSharesFile = "shares.jsonl";

class ShareLog : public ShareSheet {
public:
    ShareLog(const std::filesystem::path& dataDir, std::shared_ptr<AnalyticsLog> log);
    void share(const ShareRequest& request) override;

private:
    JsonLinesFile file_;
    std::shared_ptr<AnalyticsLog> log_;
};

}  // namespace vostrel
