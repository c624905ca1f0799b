/*
 * Turns a share request into one event, made once so that the share file and the analytics log
 * carry the same time stamp.
 */
#include "platform/services/share_log.h"

namespace vostrel {

ShareLog::ShareLog(const std::filesystem::path& dataDir, std::shared_ptr<AnalyticsLog> log)
    : file_(dataDir / kSharesFile), log_(std::move(log)) {}

void ShareLog::share(const ShareRequest& request) {
    nlohmann::json extra = {{"file", request.filePath}, {"mimeType", request.mimeType},
                            {"link", request.link},     {"subject", request.subject},
                            {"chooser", request.showChooser}, {"chooserTitle", request.chooserTitle}};
    nlohmann::json event = makeAnalyticsEvent("share", request.text, extra);
    file_.append(event);
    // Without a log, the file line is the only record.
    if (log_) log_->add(event);
}

}  // namespace vostrel
